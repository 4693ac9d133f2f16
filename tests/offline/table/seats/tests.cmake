korvel_test(offline/table/seats DEPS korvel_scenes korvel_offline_table korvel_offline korvel_app_table korvel_app_chat
            korvel_cardgame_rules korvel_ads_features korvel_platform_vendors korvel_lobby_store)
