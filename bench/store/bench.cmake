korvel_bench(bench_store SOURCES store/bench_store.cpp DEPS korvel_scenes korvel_test_support)
