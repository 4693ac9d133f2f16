korvel_test(offline/table/panels DEPS korvel_offline_table korvel_cardgame_kit korvel_cardgame_rules korvel_app_ui
            korvel_app_table korvel_telemetry_stats korvel_lobby_shop korvel_engine_audio korvel_engine_anim)
