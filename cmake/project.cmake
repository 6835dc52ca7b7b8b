# Compiler settings shared by every target of the project.

# The instrumented builds, each set by its preset and applied here to every
# target, GoogleTest's too.
#
# VX_SANITIZED (the native-asan and fuzz presets): the address and
# undefined-behaviour sanitizers, every finding fatal. Asserts stay on
# whatever the build type: -UNDEBUG follows the build type's -DNDEBUG on
# every command line, and asserts_on.cpp fails the build if it did not. A
# sanitized program cannot be linked statically.
option(VX_SANITIZED "The build runs under the address and undefined-behaviour sanitizers" OFF)
set(VX_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
if(VX_SANITIZED)
  add_compile_options(${VX_SANITIZERS} -fno-omit-frame-pointer -UNDEBUG)
  add_link_options(${VX_SANITIZERS})
  add_library(vx_asserts_on OBJECT ${CMAKE_CURRENT_LIST_DIR}/asserts_on.cpp)
endif()

# VX_COVERAGE (the coverage preset): gcc's line and branch counters, which
# scripts/coverage reads with gcovr. Atomic updates, as the reader's data
# pass counts on several threads at once.
option(VX_COVERAGE "The build counts the lines and branches that run (gcc --coverage)" OFF)
if(VX_COVERAGE)
  add_compile_options(--coverage -fprofile-update=atomic)
  add_link_options(--coverage)
endif()

# Warnings on and fatal for our own code (not for GoogleTest's).
function(vx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# The ctest fixture that holds wine's desktop for the whole run
# (tests/desktop).
set(VX_DESKTOP_FIXTURE wine_desktop)

# A GoogleTest program run by ctest (through wine in the cross build, on
# the desktop that the run holds). TIMEOUT, in seconds, is kept near what
# the program needs on a loaded machine (a few times its usual time), so
# that a hang fails fast; without one a program gets 120 s, ample for one
# that runs in a few seconds even under the sanitizers, which start each
# process many times slower.
function(vx_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vx_warnings(${name})
  if(WIN32)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vxtest_main)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${VX_DESKTOP_FIXTURE})
  endif()
endfunction()

# What a test program prints, on a line of its own, when it needs a display
# and there is none: every case has then skipped itself, and ctest reports
# the program as not run rather than as passed.
set(VX_NO_DISPLAY_LINE "no display: every case skipped")

function(vx_needs_display test)
  set_tests_properties(${test} PROPERTIES SKIP_REGULAR_EXPRESSION "${VX_NO_DISPLAY_LINE}")
endfunction()

# The version header, made from project()'s VERSION; `vxversion` gives its
# folder to whoever prints or embeds the version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/vxversion.h.in
               ${CMAKE_BINARY_DIR}/generated/version/vxversion.h @ONLY)
add_library(vxversion INTERFACE)
target_include_directories(vxversion INTERFACE ${CMAKE_BINARY_DIR}/generated/version)
