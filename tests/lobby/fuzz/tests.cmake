# libFuzzer target for the oldest achievement file's reader; built with clang only. Run it bounded, for example
#   fuzz_achievement_file -max_total_time=60 <scratch folder> tests/lobby/fuzz/corpus
korvel_fuzz(fuzz_achievement_file ${CMAKE_CURRENT_LIST_DIR}/AchievementFileFuzz.cpp DEPS korvel_lobby_achievements)
