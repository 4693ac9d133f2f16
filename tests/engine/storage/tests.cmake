korvel_test(engine/storage DEPS korvel_engine_storage)
