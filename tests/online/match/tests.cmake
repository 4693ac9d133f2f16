korvel_test(online/match DEPS korvel_online_match korvel_scenes korvel_gameserver_room korvel_test_gameserver
            korvel_sdk_session)
