korvel_test(cardgame/rules DEPS korvel_cardgame_rules)
