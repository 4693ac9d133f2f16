korvel_test(lobby/store DEPS korvel_lobby_store korvel_lobby_shop korvel_lobby_profile korvel_ads_networks
            korvel_ads_features korvel_telemetry_stats)
