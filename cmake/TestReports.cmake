# Every discovery report an end-to-end test makes is validated against the
# report schema (docs/discovery.xsd) by one last test, so that a report an
# update manager could not validate never passes unnoticed.
#
# A test that writes reports copies each finished report into the folder
# FCFW_TEST_REPORTS_DIR (also passed to the test as the environment variable
# FCFW_TEST_REPORTS) under a name of its own ending in ".xml". Copy only
# reports the program wrote to the end; a test that deliberately breaks the
# report (a full disk, an unwritable path) copies nothing.
#
# Mark such tests in one of two ways:
#   fcfw_collect_reports(<test>...)            # tests made with add_test()
#   fcfw_collect_reports()                     # then, for discovered tests:
#   gtest_discover_tests(<target> PROPERTIES ${FCFW_REPORT_TEST_PROPERTIES})
#
# Marked tests run after the folder has been emptied (test "reports.reset")
# and before the validation (test "reports.validate"); once any test is
# marked, an empty folder fails the validation.

set(FCFW_TEST_REPORTS_DIR "${CMAKE_BINARY_DIR}/test-reports")
set(FCFW_REPORT_TEST_PROPERTIES
    FIXTURES_REQUIRED fcfw_reports
    ENVIRONMENT "FCFW_TEST_REPORTS=${FCFW_TEST_REPORTS_DIR}")

function(fcfw_collect_reports)
  set_property(GLOBAL PROPERTY FCFW_REPORT_WRITERS TRUE)
  if(ARGN)
    set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED fcfw_reports)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT "FCFW_TEST_REPORTS=${FCFW_TEST_REPORTS_DIR}")
  endif()
endfunction()
