korvel_test(app/table/seats DEPS korvel_app_table korvel_app_shell korvel_app_ui korvel_lobby_shop korvel_lobby_profile
            korvel_cardgame_kit)
