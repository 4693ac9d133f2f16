korvel_test(offline/bots DEPS korvel_offline_bots)
