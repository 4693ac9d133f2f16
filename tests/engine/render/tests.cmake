korvel_test(engine/render DEPS korvel_engine_render)
