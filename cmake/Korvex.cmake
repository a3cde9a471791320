# Shared build helpers: one library per source folder, one test program per library.

# -Wrestrict is off because g++ 12 reports std::string copies inside libstdc++ at -O2 and above
# (false positives that change with inlining); -Wnull-dereference is left out for the same reason.
set(KORVEX_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    -Wcast-align -Wunused -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KORVEX_WARNINGS -Wshadow=local -Wno-restrict)
endif()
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
      -fno-sanitize-recover=undefined $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_link_options(korvex_options INTERFACE -fsanitize=address,undefined)
endif()
if(KORVEX_TSAN)
  if(KORVEX_SANITIZE)
    message(FATAL_ERROR "KORVEX_TSAN and KORVEX_SANITIZE exclude each other")
  endif()
  target_compile_options(korvex_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer
      $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
  target_link_options(korvex_options INTERFACE -fsanitize=thread)
endif()
# The libFuzzer build (clang): all code carries the coverage the fuzzer steers by; the fuzz
# programs link the fuzzer itself (fuzz/CMakeLists.txt).
if(KORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVEX_FUZZ needs clang (the preset \"fuzz\" selects it)")
  endif()
  target_compile_options(korvex_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The sanitized optimised build (ci) compiles at -O1: at -O2 the instrumented test tables take
# close to a minute per file, at -O1 seconds, and the sanitizers find the same faults.
# Its debug information is line tables only (-g1): enough for the sanitizers' stack traces, and a
# full build takes about half the disk space of one with full debug information.
if(KORVEX_SANITIZE OR KORVEX_TSAN)
  foreach(var CMAKE_CXX_FLAGS_RELWITHDEBINFO CMAKE_C_FLAGS_RELWITHDEBINFO)
    string(REGEX REPLACE "(^| )-O[0-9s]( |$)" "\\1-O1\\2" ${var} "${${var}}")
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" ${var} "${${var}}")
  endforeach()
endif()
# Instrumented test programs are several hundred MB each, half of it relative relocations of
# the sanitizers' global tables and line tables: packed relocations and compressed debug
# sections halve a full build's disk use, and the stack traces keep their lines.
if(KORVEX_SANITIZE OR KORVEX_TSAN)
  target_link_options(korvex_options INTERFACE -Wl,-z,pack-relative-relocs -Wl,--compress-debug-sections=zlib)
endif()

# korvex_library(<name> [PUBLIC_DEPS targets...] [PRIVATE_DEPS targets...]
#                [MUST_NOT_LINK targets...])
# Builds every .cpp of the calling folder (not of its subfolders) into korvex_<name>.
# PUBLIC_DEPS are the targets whose headers this library's headers include; everything else
# the sources use is PRIVATE (still linked into the programs, but not a usage requirement).
# MUST_NOT_LINK names targets that the library may not reach, directly or through another
# (checked by korvex_check_links).
function(korvex_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS;MUST_NOT_LINK" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korvex_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS} "
        "(dependencies go in PUBLIC_DEPS when this library's headers include theirs, else PRIVATE_DEPS)")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(korvex_${name} STATIC ${sources})
  target_link_libraries(korvex_${name} PUBLIC korvex_options ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(korvex_${name} PROPERTIES KORVEX_MUST_NOT_LINK "${ARG_MUST_NOT_LINK}")
endfunction()

# korvex_tests(<name> DEPS targets... [MUST_NOT_LINK targets...] [DISPLAY_ONLY patterns])
# One GoogleTest program from every .cpp of the calling folder, registered with CTest on the
# off-screen platform. DISPLAY_ONLY names the tests (GoogleTest patterns joined by ":") that
# need a real display and an OpenGL context: they are left out here, and the folder runs them
# on a virtual display, where they fail without one.
function(korvex_tests name)
  cmake_parse_arguments(ARG "" "DISPLAY_ONLY" "DEPS;MUST_NOT_LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(korvex_${name}_tests ${sources})
  target_link_libraries(korvex_${name}_tests PRIVATE korvex_options korvex_test_support ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(korvex_${name}_tests PROPERTIES KORVEX_MUST_NOT_LINK "${ARG_MUST_NOT_LINK}")
  # Tables of test cases (aggregates of strings and vectors) make g++ 12 at -O3 report
  # libstdc++ internals as maybe-uninitialized or overflowing; the libraries keep both warnings.
  target_compile_options(korvex_${name}_tests PRIVATE -Wno-maybe-uninitialized -Wno-stringop-overflow)
  # The per-user settings of a test program lie below the build folder, never in the user's own
  # (see tests/support/OwnSettingsFolder.cpp).
  target_compile_definitions(korvex_${name}_tests PRIVATE
      KORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KORVEX_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples"
      KORVEX_TEST_CONFIG_HOME="${CMAKE_BINARY_DIR}/test-config")
  include(GoogleTest)
  set(filter "")
  if(ARG_DISPLAY_ONLY)
    set(filter TEST_FILTER "-${ARG_DISPLAY_ONLY}")
  endif()
  gtest_discover_tests(korvex_${name}_tests
      DISCOVERY_TIMEOUT 60
      NO_PRETTY_VALUES
      ${filter}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Two rules on the link graph, checked once after every target is defined:
# - model code (everything outside ui/ and net/ folders, src/app and src/companions) never
#   links Qt, not even through another target;
# - no target reaches a target it names in MUST_NOT_LINK.
function(korvex_check_links)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(targets "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    get_property(own DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${sub})
    list(APPEND targets ${own})
  endwhile()
  set_property(GLOBAL PROPERTY _KORVEX_VISITED "")  # a target without Qt stays without it
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if("/${rel}/" MATCHES "/(ui|net)/" OR "${rel}/" MATCHES "^src/(app|companions)/")
      continue()
    endif()
    _korvex_find_link(${target} "^Qt[0-9]*::|(^|/)(lib)?Qt[0-9]+[A-Za-z]" "${target}" chain)
    if(chain)
      # The chain is indented so that CMake prints it on one line.
      message(FATAL_ERROR "Model target ${target} (${rel}) links Qt:\n  ${chain}\n"
          "Qt belongs in ui/ and net/ folders, src/app and src/companions only.")
    endif()
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(forbidden ${target} KORVEX_MUST_NOT_LINK)
    foreach(other IN LISTS forbidden)
      set_property(GLOBAL PROPERTY _KORVEX_VISITED "")
      _korvex_find_link(${target} "^${other}$" "${target}" chain)
      if(chain)
        message(FATAL_ERROR "Target ${target} must not link ${other}:\n  ${chain}\n")
      endif()
    endforeach()
  endforeach()
endfunction()

# Depth-first over the link libraries of `target`; sets `out` to the first chain that ends at
# a library whose name matches `pattern` ("a -> b -> Qt6::Core"), or to "" when there is none.
function(_korvex_find_link target pattern path out)
  set(${out} "" PARENT_SCOPE)
  get_property(visited GLOBAL PROPERTY _KORVEX_VISITED)
  if(target IN_LIST visited)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _KORVEX_VISITED ${target})
  set(links "")
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(more ${target} ${prop})
    if(more)
      list(APPEND links ${more})
    endif()
  endforeach()
  foreach(link IN LISTS links)
    # $<LINK_ONLY:x> (a PRIVATE dependency of a static library) and $<$<cond>:x>: the
    # library they name.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    string(REGEX REPLACE "^\\$<\\$<[^>]*>:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "${pattern}")
      set(${out} "${path} -> ${link}" PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${link})
      _korvex_find_link(${link} "${pattern}" "${path} -> ${link}" found)
      if(found)
        set(${out} "${found}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()
