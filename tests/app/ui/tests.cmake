korvel_test(app/ui DEPS korvel_app_ui)
