korvel_test(engine/ui DEPS korvel_engine_ui korvel_engine_input)
# The UI helpers of tests/support (clicks and drags through the real input path).
target_link_libraries(korvel_test_support PUBLIC korvel_engine_ui korvel_engine_input)
