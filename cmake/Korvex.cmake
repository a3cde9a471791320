# Shared build helpers: one library per source folder, one test program per library.

# -Wrestrict is off because g++ 12 reports std::string copies inside libstdc++ at -O2 and above
# (false positives that change with inlining); -Wnull-dereference is left out for the same reason.
set(KORVEX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wcast-align -Wunused -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough -Wno-restrict)
if(KORVEX_WERROR)
  list(APPEND KORVEX_WARNINGS -Werror)
endif()

add_library(korvex_options INTERFACE)
target_compile_options(korvex_options INTERFACE ${KORVEX_WARNINGS})
target_include_directories(korvex_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(KORVEX_SANITIZE)
  # The sanitizers' instrumentation makes g++ 12 report libstdc++ internals (std::function inside
  # std::regex) as maybe-uninitialized; the unsanitized builds keep that warning.
  target_compile_options(korvex_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
  target_link_options(korvex_options INTERFACE -fsanitize=address,undefined)
endif()

# korvex_library(<name> [DEPS targets...])
# Builds every .cpp of the calling folder (not of its subfolders) into korvex_<name>.
function(korvex_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(korvex_${name} STATIC ${sources})
  target_link_libraries(korvex_${name} PUBLIC korvex_options ${ARG_DEPS})
endfunction()

# korvex_tests(<name> DEPS targets...)
# One GoogleTest program from every .cpp of the calling folder, registered with CTest.
function(korvex_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(korvex_${name}_tests ${sources})
  target_link_libraries(korvex_${name}_tests PRIVATE korvex_options korvex_test_support ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tables of test cases (aggregates of strings and vectors) make g++ 12 at -O3 report
  # libstdc++ internals as maybe-uninitialized or overflowing; the libraries keep both warnings.
  target_compile_options(korvex_${name}_tests PRIVATE -Wno-maybe-uninitialized -Wno-stringop-overflow)
  target_compile_definitions(korvex_${name}_tests PRIVATE
      KORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KORVEX_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples")
  include(GoogleTest)
  gtest_discover_tests(korvex_${name}_tests
      DISCOVERY_TIMEOUT 60
      NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVEX_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config")
endfunction()
