korvel_test(engine/audio DEPS korvel_engine_audio)
