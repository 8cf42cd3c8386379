# The local test server's interpreter and script, for the tests' support library and the bench alike: the
# system interpreter, which starts fastest; any python3 will do.
find_program(TEST_SERVER_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TEST_SERVER_PYTHON)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(TEST_SERVER_PYTHON ${Python3_EXECUTABLE})
endif()
set(TEST_SERVER_DEFINITIONS
  "PYTHON3_EXECUTABLE=\"${TEST_SERVER_PYTHON}\";TEST_SERVER_SCRIPT=\"${CMAKE_CURRENT_LIST_DIR}/test_server.py\"")
