korvel_test(offline/viewer DEPS korvel_scenes korvel_offline_viewer korvel_offline_table korvel_offline
            korvel_cardgame_rules korvel_ads_features korvel_platform_vendors)
