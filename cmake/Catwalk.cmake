# Helpers that keep every target of ours on the same flags.

# Warnings are errors only where asked for (CI and developers: -DCATWALK_WERROR=ON), so a user's
# build with another compiler or build type never stops on a new warning.
option(CATWALK_WERROR "Treat compiler warnings as errors" OFF)
set(CATWALK_WARNINGS -Wall -Wextra -Wpedantic)
if(CATWALK_WERROR)
  list(APPEND CATWALK_WARNINGS -Werror)
endif()
# GCC 12 and 13 at -O3 report "accessing 9223372036854775810 or more bytes" for `"x" + std::string`
# (a known false positive of those versions inside libstdc++'s inlined string code).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 14)
  list(APPEND CATWALK_WARNINGS -Wno-restrict)
endif()
# The sanitizers' instrumentation makes GCC's -Wmaybe-uninitialized unreliable (std::regex's and
# std::function's inlined code is reported at -O1); the normal build keeps the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CATWALK_SANITIZE)
  list(APPEND CATWALK_WARNINGS -Wno-maybe-uninitialized)
endif()

# catwalk_library(<name> SOURCES <files...> [DEPS <targets...>])
function(catwalk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${CATWALK_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# catwalk_test(<name> SOURCES <files...> [DEPS <targets...>] [LABELS <labels...>])
# One GoogleTest program per source folder; every test is a CTest entry (with the labels, for
# ctest -L: "backend" marks the back-end's suite, which scripts/test-postgres.sh runs again).
function(catwalk_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CATWALK_WARNINGS})
  # Test files spend their compile time on GoogleTest and JSON headers, and what they test is
  # built with the libraries' flags; lighter optimisation and line-only debug info make a
  # build much quicker on small machines.
  target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>" "$<$<CONFIG:Release>:-O1>")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CATWALK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CATWALK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# catwalk_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(catwalk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CATWALK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE CATWALK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
