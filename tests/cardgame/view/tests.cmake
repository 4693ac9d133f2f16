korvel_test(cardgame/view DEPS korvel_cardgame_kit korvel_cardgame_rules korvel_engine_ui korvel_engine_tween
            korvel_engine_input korvel_app_ui korvel_lobby_shop)
