korvel_test(online/cards DEPS korvel_online_match korvel_online_cards korvel_online_model korvel_app_chat
            korvel_app_ui korvel_lobby_shop korvel_engine_anim korvel_engine_ui korvel_engine_input)
