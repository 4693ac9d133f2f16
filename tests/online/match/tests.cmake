korvel_test(online/match DEPS korvel_online_match korvel_scenes korvel_gameserver_room korvel_test_gameserver
            korvel_sdk_session korvel_online_ui korvel_online_seats korvel_online_cards korvel_app_table
            korvel_lobby_economy)

# The long soak: a hundred seeded drops over three games, some minutes under the sanitizers ("ctest -L soak").
add_test(NAME ReconnectSoak.AHundredSeededDrops COMMAND tests_online_match --gtest_filter=ReconnectSoak.*)
set_tests_properties(ReconnectSoak.AHundredSeededDrops PROPERTIES LABELS soak TIMEOUT 600
  ENVIRONMENT "KORVEL_RECONNECT_DROPS=100;KORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
