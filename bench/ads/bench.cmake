korvel_bench(bench_ads SOURCES ads/bench_ads.cpp DEPS korvel_ads_features korvel_ads_networks korvel_app_ui
             korvel_sdk_game korvel_telemetry_stats korvel_test_support)
