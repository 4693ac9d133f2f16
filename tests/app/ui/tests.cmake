korvel_test(app/ui DEPS korvel_app_ui korvel_lobby_economy)
