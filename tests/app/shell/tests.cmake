korvel_test(app/shell DEPS korvel_app_shell)
