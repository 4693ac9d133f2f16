korvel_bench(bench_lobby SOURCES lobby/bench_lobby.cpp DEPS korvel_scenes korvel_test_support)
