korvel_test(engine/anim DEPS korvel_engine_anim)
