korvel_test(app/util DEPS korvel_app_util)
