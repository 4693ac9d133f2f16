# The fixture library of tests and benchmarks: the engine harness, UI helpers and the test servers.
if(NOT TARGET korvel_test_support)
  find_package(GTest REQUIRED)
  find_package(OpenSSL REQUIRED)
  file(GLOB support_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
  add_library(korvel_test_support STATIC ${support_sources})
  target_include_directories(korvel_test_support PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(korvel_test_support PUBLIC GTest::gtest GTest::gmock Threads::Threads
    korvel_engine_core korvel_engine_storage korvel_platform_vendors)
  if(EXISTS "${PROJECT_SOURCE_DIR}/tests/support/TestHttpServer.cpp")
    # cpp-httplib is header-only; the servers speak TLS too when asked.
    target_compile_definitions(korvel_test_support PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT)
    target_link_libraries(korvel_test_support PUBLIC OpenSSL::SSL OpenSSL::Crypto)
    if(TARGET korvel_platform_net)
      target_link_libraries(korvel_test_support PUBLIC korvel_platform_net)
    endif()
    # The fake backend reads and writes the backend's JSON records.
    target_link_libraries(korvel_test_support PUBLIC korvel_platform_json)
  endif()
  # The share recorder stands in the device bridge's share sheet and address opener.
  if(TARGET korvel_platform_device)
    target_link_libraries(korvel_test_support PUBLIC korvel_platform_device)
  endif()
  korvel_warnings(korvel_test_support)
endif()
