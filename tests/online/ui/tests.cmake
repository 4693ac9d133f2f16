korvel_test(online/ui DEPS korvel_scenes korvel_online_ui korvel_online_match korvel_online_seats korvel_online_cards
            korvel_online_model korvel_app_table korvel_app_chat korvel_app_shell korvel_ads_networks
            korvel_ads_features korvel_lobby_economy korvel_gameserver_room korvel_gameserver_client korvel_sdk_game
            korvel_platform_vendors korvel_telemetry_attribution korvel_sdk_core korvel_sdk_base)
