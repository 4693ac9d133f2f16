# The scripted game server: a library of its own, so that only the tests that speak the protocol link
# gameserver/messages.
if(NOT TARGET korvel_test_gameserver)
  add_library(korvel_test_gameserver STATIC "${PROJECT_SOURCE_DIR}/tests/support/gameserver/ScriptedGameServer.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/gameserver/ScriptedDeal.cpp")
  target_link_libraries(korvel_test_gameserver PUBLIC korvel_test_support korvel_gameserver_messages
    korvel_platform_net korvel_cardgame_rules)
  korvel_warnings(korvel_test_gameserver)
endif()
