korvel_test(online/model DEPS korvel_online_model)
