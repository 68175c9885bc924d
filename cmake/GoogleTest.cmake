# GoogleTest is built from the sources Debian's libgtest-dev installs, so that
# it is compiled with the same flags as the project (-m32, sanitizers): Debian
# ships no 32-bit GoogleTest library.
set(FCFW_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources")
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
