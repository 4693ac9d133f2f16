# The Debian build of cpp-httplib is a compiled library (built with TLS, zlib and brotli): link it and match its
# configuration wherever the test servers are built.
target_link_libraries(korvel_test_support PUBLIC korvel_platform_net cpp-httplib)
target_compile_definitions(korvel_test_support PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT
                                                      CPPHTTPLIB_BROTLI_SUPPORT)
korvel_bench(bench_websocket SOURCES platform/bench_websocket.cpp DEPS korvel_platform_net korvel_test_support)
korvel_bench(bench_json SOURCES platform/bench_json.cpp DEPS korvel_platform_json)
