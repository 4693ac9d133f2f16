# libFuzzer target for the session-file reader; built with clang only. Run it bounded, for example
#   fuzz_session_file -max_total_time=60 <scratch folder> tests/cardgame/fuzz/corpus
korvel_fuzz(fuzz_session_file ${CMAKE_CURRENT_LIST_DIR}/SessionFileFuzz.cpp DEPS korvel_cardgame_rules)
