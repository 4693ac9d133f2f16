# libFuzzer target for the session-file reader; built with clang only. Run it bounded, for example
#   fuzz_session_file -max_total_time=60 <scratch folder> tests/cardgame/fuzz/corpus
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(fuzz_session_file ${CMAKE_CURRENT_LIST_DIR}/SessionFileFuzz.cpp)
  target_link_libraries(fuzz_session_file PRIVATE korvel_cardgame_rules)
  target_compile_options(fuzz_session_file PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_session_file PRIVATE -fsanitize=fuzzer,address,undefined)
  korvel_warnings(fuzz_session_file)
endif()
