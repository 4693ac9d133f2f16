korvel_test(offline/table/basic DEPS korvel_offline_table korvel_app_chat)
