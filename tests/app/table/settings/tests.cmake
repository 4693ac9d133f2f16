korvel_test(app/table/settings DEPS korvel_app_table korvel_app_shell)
