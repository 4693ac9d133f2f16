korvel_test(app/chat DEPS korvel_app_chat korvel_app_ui korvel_ads_features)
