korvel_test(engine/input DEPS korvel_engine_input korvel_engine_ui)
