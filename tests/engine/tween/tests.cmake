korvel_test(engine/tween DEPS korvel_engine_tween)
