korvel_test(main DEPS korvel_engine_render)
if(TARGET tests_main AND TARGET korvel)
  target_compile_definitions(tests_main PRIVATE KORVEL_BINARY="$<TARGET_FILE:korvel>"
                             KORVEL_BUILD_DIR="${CMAKE_BINARY_DIR}" KORVEL_CMAKE="${CMAKE_COMMAND}")
  add_dependencies(tests_main korvel)
endif()
