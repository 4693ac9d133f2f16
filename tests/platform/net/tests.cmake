# The shared test servers (tests/support) are built on cpp-httplib and Beast: the support library links them here.
target_link_libraries(korvel_test_support PUBLIC korvel_platform_net cpp-httplib ssl crypto Threads::Threads)
target_compile_definitions(korvel_test_support PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT
                                                      CPPHTTPLIB_BROTLI_SUPPORT)
korvel_test(platform/net DEPS korvel_platform_net)
