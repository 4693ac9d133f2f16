# libFuzzer target for the game-server frame decoder; built with clang only. Run it bounded, for example
#   fuzz_serde -max_total_time=60 <scratch folder> tests/gameserver/fuzz/corpus
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(fuzz_serde ${CMAKE_CURRENT_LIST_DIR}/SerDeFuzz.cpp)
  target_link_libraries(fuzz_serde PRIVATE korvel_gameserver_messages)
  target_compile_options(fuzz_serde PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_serde PRIVATE -fsanitize=fuzzer,address,undefined)
  korvel_warnings(fuzz_serde)
endif()
