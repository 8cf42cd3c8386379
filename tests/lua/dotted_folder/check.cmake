# Copies the small project into a folder whose path holds dots, configures, builds (with $JOBS compiler jobs,
# when set) and runs it there.
#   cmake -DENGINE_ROOT=<repository> -DWORK_DIR=<scratch folder> -DDEPS_CACHE=<initial cache> -P check.cmake
set(source ${WORK_DIR}/client.v2/src.d)
set(build ${WORK_DIR}/client.v2/build.d)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${source})
file(GLOB files ${CMAKE_CURRENT_LIST_DIR}/*)
list(REMOVE_ITEM files ${CMAKE_CURRENT_LIST_FILE})
file(COPY ${files} DESTINATION ${source})

function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}")
  endif()
endfunction()

set(jobs "")
if(DEFINED ENV{JOBS})
  set(jobs --parallel $ENV{JOBS})
endif()
run_step(${CMAKE_COMMAND} -C ${DEPS_CACHE} -S ${source} -B ${build} -DENGINE_ROOT=${ENGINE_ROOT})
run_step(${CMAKE_COMMAND} --build ${build} ${jobs})
run_step(${build}/dotted_folder_check)
file(REMOVE_RECURSE ${WORK_DIR})
message("packages named after their files in ${source}")
