# libFuzzer targets for the readers of outside input (clang only, off by default).
#
#   cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DENGINE_FUZZ=ON
#
# scripts/run-fuzz.sh configures, builds and runs them.
option(ENGINE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

set(ENGINE_FUZZ_SANITIZERS address,undefined)
set(ENGINE_FUZZ_COMPILE_FLAGS
  -fsanitize=fuzzer-no-link,${ENGINE_FUZZ_SANITIZERS}
  -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer
  # Reads past a vector's size but inside its capacity count as overflows too.
  -D_GLIBCXX_SANITIZE_VECTOR=1)
set(ENGINE_FUZZ_RUNNER ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/run-target.sh)

# Every target defined in a folder and the folders below it.
function(_engine_fuzz_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _engine_fuzz_collect_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The project's own libraries get coverage feedback and the sanitizers, so the fuzzer sees inside them.
function(engine_fuzz_instrument_libraries)
  _engine_fuzz_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      target_compile_options(${target} PRIVATE ${ENGINE_FUZZ_COMPILE_FLAGS})
    endif()
  endforeach()
endfunction()

# engine_add_fuzz_target(NAME SOURCES a.cpp ... [LIBS lib ...])
# Builds fuzz_NAME and registers the CTest test fuzz.NAME (label "fuzz"): it writes the target's seeds,
# replays them with tests/fuzz/regressions/NAME, then fuzzes for $FUZZ_SECONDS (default 20).
function(engine_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${F_SOURCES})
  target_compile_options(${target} PRIVATE ${ENGINE_FUZZ_COMPILE_FLAGS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,${ENGINE_FUZZ_SANITIZERS})
  target_link_libraries(${target} PRIVATE fuzz_support ${F_LIBS})
  add_dependencies(fuzz_all ${target})
  add_test(NAME fuzz.${name}
    COMMAND bash ${ENGINE_FUZZ_RUNNER} ${name} $<TARGET_FILE:${target}>
            ${CMAKE_BINARY_DIR}/fuzz-work ${CMAKE_CURRENT_SOURCE_DIR}/regressions/${name})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()
