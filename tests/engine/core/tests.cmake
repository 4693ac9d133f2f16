korvel_test(engine/core DEPS korvel_engine_core)
