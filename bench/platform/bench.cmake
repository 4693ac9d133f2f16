# The test servers stand on cpp-httplib, which Debian ships as a compiled library built with TLS: link it here too,
# for builds of the benchmarks without the tests.
target_link_libraries(korvel_test_support PUBLIC korvel_platform_net cpp-httplib)
target_compile_definitions(korvel_test_support PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT)
korvel_bench(bench_websocket SOURCES platform/bench_websocket.cpp DEPS korvel_platform_net korvel_test_support)
korvel_bench(bench_json SOURCES platform/bench_json.cpp DEPS korvel_platform_json)
