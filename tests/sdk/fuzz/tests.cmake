# libFuzzer target for the login-answer reader; built with clang only. Run it bounded, for example
#   fuzz_login_answer -max_total_time=60 <scratch folder> tests/sdk/fuzz/corpus
korvel_fuzz(fuzz_login_answer ${CMAKE_CURRENT_LIST_DIR}/LoginAnswerFuzz.cpp DEPS korvel_sdk_api)
