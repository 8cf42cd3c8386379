# Helpers shared by the module and test folders.

# engine_add_modules(dir ... [UNLISTED_OK dir ...])
# Adds each folder in the order given. The list says what is there: a listed folder without a
# CMakeLists.txt fails the configure step, and so does a folder with one that stands beside the listed
# folders (in the same parent) without being listed, unless it is named after UNLISTED_OK.
function(engine_add_modules)
  cmake_parse_arguments(M "" "" "UNLISTED_OK" ${ARGN})
  set(parents "")
  foreach(dir IN LISTS M_UNPARSED_ARGUMENTS)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "module folder ${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
    get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR}/${dir} DIRECTORY)
    list(APPEND parents ${parent})
  endforeach()
  list(REMOVE_DUPLICATES parents)
  foreach(parent IN LISTS parents)
    file(GLOB found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
    foreach(file IN LISTS found)
      get_filename_component(dir ${file} DIRECTORY)
      if(NOT dir IN_LIST M_UNPARSED_ARGUMENTS AND NOT dir IN_LIST M_UNLISTED_OK)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} has a CMakeLists.txt but is not in the module list")
      endif()
    endforeach()
  endforeach()
endfunction()

# The CTest entries of a test program: at most ENGINE_TEST_CASES_PER_ENTRY cases of one suite in each, so that
# no entry holds so many slow cases that a loaded machine runs it past its time, and a timeout from its own
# cases: ENGINE_TEST_SECONDS_PER_CASE for each, ENGINE_TEST_SECONDS_PER_ENTRY more for the program's start.
set(ENGINE_TEST_CASES_PER_ENTRY 4)
set(ENGINE_TEST_SECONDS_PER_CASE 120)
set(ENGINE_TEST_SECONDS_PER_ENTRY 30)

# engine_add_test(NAME SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [ISOLATED] [X11_SELECTION suite ...])
# A GoogleTest program that CTest runs from the test's own folder, a process for each few cases of a test
# suite (cmake/ListTestSuites.cmake); ISOLATED: a process for each case, for programs whose cases need a fresh
# process each. X11_SELECTION: the suites whose cases own or read the X clipboard. Every entry of a run shares
# the one display of scripts/run-tests.sh, and with it one clipboard: the entries of these suites take turns
# (CTest's lock x11_selection).
function(engine_add_test name)
  cmake_parse_arguments(T "ISOLATED" "" "SOURCES;LIBS;LABELS;X11_SELECTION" ${ARGN})
  if(T_ISOLATED AND T_X11_SELECTION)
    message(FATAL_ERROR "engine_add_test(${name}): X11_SELECTION names suites of entries, which ISOLATED has not")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # SDL's flags define _REENTRANT: every test program does, so that the shared headers fit them all.
  target_compile_definitions(${name} PRIVATE _REENTRANT)
  target_precompile_headers(${name} REUSE_FROM engine_test_headers)
  target_compile_definitions(${name} PRIVATE
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # A crash of the leak checker's own tracer is retried once (see the script).
  set(runner ${PROJECT_SOURCE_DIR}/scripts/run-test-program.sh)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${runner})
  if(T_ISOLATED)
    math(EXPR case_timeout "${ENGINE_TEST_SECONDS_PER_ENTRY} + ${ENGINE_TEST_SECONDS_PER_CASE}")
    # LABELS only with a label: an empty value would drop out of the list and leave the next word its value.
    set(properties TIMEOUT ${case_timeout})
    if(T_LABELS)
      list(APPEND properties LABELS ${T_LABELS})
    endif()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ${properties}
      DISCOVERY_TIMEOUT 60)
  else()
    engine_add_test_suites(${name} ${runner} "${T_LABELS}" "${T_X11_SELECTION}")
  endif()
  # Suites that run worker threads also build into the ThreadSanitizer run.
  if("threads" IN_LIST T_LABELS)
    add_dependencies(thread_tests ${name})
  endif()
  # A folder of suites that build into a target of their own names it (tests/engine2d).
  if(ENGINE_SUITE_TARGET)
    add_dependencies(${ENGINE_SUITE_TARGET} ${name})
  endif()
endfunction()

# The CTest entries of a program, a few cases of one suite in each, listed by the program after each build;
# those of the suites in selection_suites hold the lock x11_selection.
function(engine_add_test_suites name runner labels selection_suites)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  # The placeholder of a program not built carries its labels, so that a run by label sees it.
  set(placeholder_labels "${labels}")
  # A list would split the command's argument.
  string(REPLACE ";" "," labels "${labels}")
  string(REPLACE ";" "," selection_suites "${selection_suites}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DRUNNER=${runner}
      -DTEST_DIR=${CMAKE_CURRENT_BINARY_DIR} "-DLABELS=${labels}" "-DSELECTION_SUITES=${selection_suites}"
      -DCTEST_FILE=${ctest_file}
      -DCASES_PER_ENTRY=${ENGINE_TEST_CASES_PER_ENTRY} -DSECONDS_PER_CASE=${ENGINE_TEST_SECONDS_PER_CASE}
      -DSECONDS_PER_ENTRY=${ENGINE_TEST_SECONDS_PER_ENTRY}
      -P ${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
    "  set_tests_properties([==[${name}_NOT_BUILT]==] PROPERTIES LABELS [==[${placeholder_labels}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
