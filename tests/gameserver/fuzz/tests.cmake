# libFuzzer target for the game-server frame decoder; built with clang only. Run it bounded, for example
#   fuzz_serde -max_total_time=60 <scratch folder> tests/gameserver/fuzz/corpus
korvel_fuzz(fuzz_serde ${CMAKE_CURRENT_LIST_DIR}/SerDeFuzz.cpp DEPS korvel_gameserver_messages)
