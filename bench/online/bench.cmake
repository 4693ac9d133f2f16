korvel_bench(bench_online_cards SOURCES online/bench_online_cards.cpp
             DEPS korvel_online_match korvel_online_cards korvel_engine_render korvel_test_support GTest::gtest)
korvel_bench(online_cards_pictures SOURCES online/online_cards_pictures.cpp
             DEPS korvel_online_match korvel_online_cards korvel_engine_render korvel_test_support GTest::gtest)
korvel_bench(bench_online_table SOURCES online/bench_online_table.cpp
             DEPS korvel_scenes korvel_engine_render korvel_test_support korvel_sdk_session GTest::gtest)
korvel_bench(online_table_pictures SOURCES online/online_table_pictures.cpp
             DEPS korvel_scenes korvel_engine_render korvel_test_support korvel_sdk_session GTest::gtest)
