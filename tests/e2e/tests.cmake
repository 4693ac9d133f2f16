# Whole matches played through the real executable in lockstep; the longest test plays two classic matches.
korvel_test(e2e TIMEOUT 900 DEPS korvel_engine_storage korvel_cardgame_rules korvel_test_gameserver)
if(TARGET tests_e2e AND TARGET korvel)
  target_compile_definitions(tests_e2e PRIVATE KORVEL_BINARY="$<TARGET_FILE:korvel>")
  add_dependencies(tests_e2e korvel)
endif()
