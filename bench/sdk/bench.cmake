korvel_bench(bench_sdk SOURCES sdk/bench_sdk.cpp DEPS korvel_sdk_core korvel_sdk_base korvel_test_support)
