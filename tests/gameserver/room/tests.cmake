korvel_test(gameserver/room DEPS korvel_gameserver_room korvel_test_gameserver korvel_telemetry_stats
            korvel_engine_ui korvel_scenes korvel_sdk_core)
