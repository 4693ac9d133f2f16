korvel_bench(bench_render SOURCES render/bench_render.cpp
             DEPS korvel_engine_ui korvel_engine_render korvel_test_support)
if(TARGET bench_render AND TARGET korvel)
  target_compile_definitions(bench_render PRIVATE KORVEL_BINARY="$<TARGET_FILE:korvel>")
  add_dependencies(bench_render korvel)
endif()
