# The layer check's own test: it passes on a copy of the tree and fails on faults planted in copies.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME scripts.check_layers COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_layers_test.py")
set_tests_properties(scripts.check_layers PROPERTIES ENVIRONMENT "KORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
