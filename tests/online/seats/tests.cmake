korvel_test(online/seats DEPS korvel_online_ui korvel_online_match korvel_online_seats korvel_scenes
            korvel_gameserver_room korvel_test_gameserver korvel_telemetry_stats korvel_sdk_core korvel_sdk_session
            korvel_engine_ui)
