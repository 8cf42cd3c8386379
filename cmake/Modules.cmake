# Helpers shared by the module and test folders.

macro(engine_add_modules)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# engine_add_test(NAME SOURCES a.cpp ... LIBS lib ... [LABELS l ...])
# A GoogleTest executable whose cases CTest runs one by one, from the test's own folder.
function(engine_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
  # Suites that run worker threads also build into the ThreadSanitizer run.
  if("threads" IN_LIST T_LABELS)
    add_dependencies(thread_tests ${name})
  endif()
endfunction()
