# The program builds with a compiler, CMake, pkg-config and ncurses alone.
# The tests need more (GoogleTest, libvterm; tools/deps.sh lists them all):
#
#   -DPANTRIX_TESTS=ON    the tests, and a configure error naming what is missing
#   -DPANTRIX_TESTS=OFF   no tests
#   (not given: AUTO)     the tests when all their packages are found
#
# Sets PANTRIX_WITH_TESTS (add the tests) and PANTRIX_WITH_TESTING (build the
# test helper libraries: for the tests, and for the benchmarks).
set(PANTRIX_TESTS AUTO CACHE STRING "Build the tests: ON, OFF or AUTO (when their packages are found)")
set_property(CACHE PANTRIX_TESTS PROPERTY STRINGS ON OFF AUTO)
# Any of CMake's true or false words counts as ON or OFF.
string(TOUPPER "${PANTRIX_TESTS}" tests_choice)
if(NOT tests_choice STREQUAL "AUTO")
  if(PANTRIX_TESTS)
    set(tests_choice ON)
  else()
    set(tests_choice OFF)
  endif()
endif()

set(PANTRIX_WITH_TESTS OFF)
if(tests_choice STREQUAL "ON")
  find_package(GTest REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
  set(PANTRIX_WITH_TESTS ON)
elseif(tests_choice STREQUAL "AUTO")
  find_package(GTest QUIET)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
  endif()
  if(GTest_FOUND AND TARGET GTest::gmock AND VTERM_FOUND)
    set(PANTRIX_WITH_TESTS ON)
  else()
    message(STATUS "Tests off: GoogleTest or libvterm not found (tools/deps.sh test installs them)")
  endif()
endif()

set(PANTRIX_WITH_TESTING ${PANTRIX_WITH_TESTS})
if(PANTRIX_BENCH)
  find_package(GTest REQUIRED)
  set(PANTRIX_WITH_TESTING ON)
endif()

if(tests_choice STREQUAL "OFF")
  message(STATUS "Tests off: PANTRIX_TESTS is ${PANTRIX_TESTS}")
endif()
if(PANTRIX_WITH_TESTS)
  message(STATUS "Tests on")
  enable_testing()
  include(GoogleTest)
endif()
