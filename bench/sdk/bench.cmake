korvel_bench(bench_session SOURCES sdk/bench_session.cpp DEPS korvel_sdk_api korvel_test_support)
