# Run by a test program's build step (engine_add_test): asks the program for its GoogleTest cases and writes
# CTEST_FILE, one CTest entry per test suite (its cases run in one process, from TEST_DIR, through RUNNER).
# Variables: PROGRAM, RUNNER, TEST_DIR, LABELS (comma-separated), CTEST_FILE.
# A case disabled the GoogleTest way (DISABLED_ in its name or its suite's) is not run: the entries leave
# GoogleTest's own rule in place.
string(REPLACE "," ";" LABELS "${LABELS}")
execute_process(
  COMMAND ${RUNNER} ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${TEST_DIR}
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
foreach(line IN LISTS lines)
  # A suite's line names it and ends with a dot (a typed suite's carries a comment after it); cases are indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND entries
      "add_test([==[${suite}]==] ${RUNNER} ${PROGRAM} [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_DIR}]==]"
      " LABELS [==[${LABELS}]==] SKIP_REGULAR_EXPRESSION [==[run-test-program: every case skipped]==])\n")
  endif()
endforeach()
if(entries STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} listed no test suite:\n${listing}")
endif()
file(WRITE ${CTEST_FILE} "${entries}")
