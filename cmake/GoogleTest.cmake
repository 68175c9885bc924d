# GoogleTest is built from the sources Debian's libgtest-dev installs, so that
# it is compiled with the same flags as the project (-m32, sanitizers): Debian
# ships no 32-bit GoogleTest library.
#
# The unit and end-to-end tests (and the simulator's test support) use it; the
# install and packaging checks are scripts, so a build that runs only those
# (the release builds, FCFW_TEST_AREAS) needs no GoogleTest.
set(_fcfw_script_test_areas install packaging)
set(_fcfw_needs_gtest ${FCFW_BUILD_SIM})
if(NOT FCFW_TEST_AREAS)
  set(_fcfw_needs_gtest ON)
endif()
foreach(_fcfw_area IN LISTS FCFW_TEST_AREAS)
  if(NOT _fcfw_area IN_LIST _fcfw_script_test_areas)
    set(_fcfw_needs_gtest ON)
  endif()
endforeach()
if(NOT _fcfw_needs_gtest)
  return()
endif()

if(NOT EXISTS "${FCFW_GTEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found in ${FCFW_GTEST_SOURCE_DIR} (apt-get install libgtest-dev libgmock-dev)")
endif()

get_directory_property(_fcfw_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${FCFW_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_fcfw_saved_options}")

include(GoogleTest)

# fcfw_discover_tests(TARGET [gtest_discover_tests options]): each test of a
# unit-test executable as a test of its own. Under an emulator (the 32-bit
# build on a kernel that cannot run 32-bit programs) the executable is one
# test instead: every case still runs, in one emulated process rather than one
# each, and the build does not start it under the emulator to list them.
function(fcfw_discover_tests target)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} ${ARGN})
  endif()
endfunction()
