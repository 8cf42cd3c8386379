# Run by a test program's build step (engine_add_test): asks the program for its GoogleTest cases and writes
# CTEST_FILE, the CTest entries of the program (their cases run in one process, from TEST_DIR, through RUNNER).
# Variables: PROGRAM, RUNNER, TEST_DIR, LABELS (comma-separated), SELECTION_SUITES (comma-separated: the
# suites whose entries hold the lock x11_selection), CTEST_FILE, and the budget of an entry
# (cmake/Modules.cmake): CASES_PER_ENTRY, SECONDS_PER_CASE, SECONDS_PER_ENTRY.
#
# A suite of CASES_PER_ENTRY cases or fewer is one entry named after it; a larger one is split into entries
# "Suite#1", "Suite#2"... of that many cases each, in the order listed. A case disabled the GoogleTest way
# (DISABLED_ in its name or its suite's) is not run, as GoogleTest's own rule has it: it is in no entry.
# A script has no policies of its own: IN_LIST needs this one.
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" LABELS "${LABELS}")
string(REPLACE "," ";" SELECTION_SUITES "${SELECTION_SUITES}")
execute_process(
  COMMAND ${RUNNER} ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${TEST_DIR}
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}):\n${listing}")
endif()

set(entries "")
# Adds to entries the entry NAME, which runs CASES (a list of Suite.Case) with the further PROPERTIES.
function(add_entry name cases properties)
  list(LENGTH cases count)
  math(EXPR timeout "${SECONDS_PER_ENTRY} + ${SECONDS_PER_CASE} * ${count}")
  list(JOIN cases ":" filter)
  string(APPEND entries
    "add_test([==[${name}]==] ${RUNNER} ${PROGRAM} [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_DIR}]==]"
    " LABELS [==[${LABELS}]==] TIMEOUT ${timeout}${properties}"
    " SKIP_REGULAR_EXPRESSION [==[run-test-program: every case skipped]==])\n")
  set(entries "${entries}" PARENT_SCOPE)
endfunction()

# Adds to entries the entries of SUITE, whose cases are CASES (a list of Suite.Case).
function(add_suite_entries suite cases)
  list(LENGTH cases count)
  set(properties "")
  if(suite IN_LIST SELECTION_SUITES)
    set(properties " RESOURCE_LOCK x11_selection")
  endif()
  if(count EQUAL 0)
    return()
  elseif(count LESS_EQUAL CASES_PER_ENTRY)
    add_entry(${suite} "${cases}" "${properties}")
  else()
    set(part 0)
    foreach(first RANGE 0 ${count} ${CASES_PER_ENTRY})
      if(first LESS count)
        math(EXPR part "${part} + 1")
        list(SUBLIST cases ${first} ${CASES_PER_ENTRY} group)
        add_entry("${suite}#${part}" "${group}" "${properties}")
      endif()
    endforeach()
  endif()
  set(entries "${entries}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(cases "")
set(suites "")
foreach(line IN LISTS lines)
  # A suite's line names it and ends with a dot (a typed suite's carries a comment after it); its cases follow,
  # indented (a parameterised case's with a comment after it).
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    add_suite_entries("${suite}" "${cases}")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(cases "")
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)( +#.*)?$")
    set(case "${suite}.${CMAKE_MATCH_1}")
    if(NOT case MATCHES "(^|[./])DISABLED_")
      list(APPEND cases ${case})
    endif()
  endif()
endforeach()
add_suite_entries("${suite}" "${cases}")
if(entries STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} listed no test case:\n${listing}")
endif()
# A suite renamed would lose its lock unnoticed.
foreach(locked IN LISTS SELECTION_SUITES)
  if(NOT locked IN_LIST suites)
    message(FATAL_ERROR "${PROGRAM} has no suite ${locked}, which X11_SELECTION names")
  endif()
endforeach()
file(WRITE ${CTEST_FILE} "${entries}")
