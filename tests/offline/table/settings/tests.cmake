korvel_test(offline/table/settings DEPS korvel_scenes korvel_offline_table korvel_offline korvel_app_table
            korvel_lobby_achievements korvel_lobby_achievements_ui)
