korvel_test(app/ui DEPS korvel_app_ui korvel_ads_networks korvel_lobby_economy korvel_sdk_game korvel_sdk_session
           korvel_telemetry_stats korvel_ads_features korvel_sdk_base)
