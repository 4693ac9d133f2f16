# The test servers (tests/support) stand on cpp-httplib, which Debian ships as a compiled library built with TLS:
# link it, with the matching configuration.
target_link_libraries(korvel_test_support PUBLIC korvel_platform_net cpp-httplib)
target_compile_definitions(korvel_test_support PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT)
korvel_test(platform/net DEPS korvel_platform_net)
