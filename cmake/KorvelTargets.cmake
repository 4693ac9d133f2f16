# korvel_library(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds every .cpp of the calling folder (not its subfolders) into one library.
# Headers are included by their path from the repository root: #include "engine/core/GameObject.h".
function(korvel_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    korvel_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(korvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wshadow -Woverloaded-virtual
                                             -Wold-style-cast -Wnon-virtual-dtor)
  if(KORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(KORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Some thirty test programs each link the whole game: compressed debug sections keep a build within a few GB.
  add_link_options(-fsanitize=address,undefined -Wl,--compress-debug-sections=zlib)
endif()

if(KORVEL_TSAN)
  if(KORVEL_SANITIZE)
    message(FATAL_ERROR "KORVEL_TSAN and KORVEL_SANITIZE exclude each other")
  endif()
  # -Wno-tsan: Boost.Asio's fenced blocks use atomic_thread_fence, which the sanitizer does not model; the
  # handlers they guard are also ordered by the scheduler's mutex, which it does see.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()
