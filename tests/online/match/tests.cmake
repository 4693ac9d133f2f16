korvel_test(online/match DEPS korvel_online_match korvel_scenes korvel_gameserver_room korvel_test_gameserver
            korvel_sdk_session korvel_online_ui korvel_online_seats korvel_online_cards korvel_app_table
            korvel_lobby_economy)
