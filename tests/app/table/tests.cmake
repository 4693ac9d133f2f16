korvel_test(app/table DEPS korvel_app_table korvel_app_shell korvel_gameserver_client korvel_gameserver_room
            korvel_lobby_economy)
