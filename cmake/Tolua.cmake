# Generated script bindings: runs the tolua++ generator over a master package and compiles its output.
#
#   engine_tolua_package(<target> <master.pkg> [HOOKS <hooks.lua>])
#
# The package (and its open function tolua_<Name>_open) is named after the master's file name, and the name is
# passed to the generator: left to itself it takes the path up to its first ".", so that in ~/src/client.v2/
# every package would define tolua_client_open. The generator runs in the source root: `$pfile "dir/x.pkg"` lines
# name area packages relative to it. The output goes to the build folder and is added to <target>; it is
# rebuilt when the master, any package it pulls in or the hook file changes.
#
# The generator reports errors on its output but exits with 0, so it runs through this file in script mode,
# which turns an error message into a failed build step. The generator writes its output as it goes: it
# writes into a file of its own beside the output, renamed onto the output only when it is complete, so
# neither a compile running at the same time nor the next build (after an interrupted one) sees a cut file.
# An output in which a wrapper reads its self without testing it fails the step too, and so does one in which a
# member's accessor reads its self without the class test of the hooks (selfOfType of ScriptApiSupport.h, for
# the accessor's own class): the generator's own accessors test only for null, and scripts reach them through
# the class's ".get" and ".set" with any value.

# The wrappers of a generated file that read a self and do not test it after the read, in out_var; a collector
# (which deletes what its own box holds) needs no test.
function(_engine_tolua_untested_selfs generated out_var)
  file(READ ${generated} code)
  string(REGEX MATCHALL "static int tolua_[A-Za-z0-9_]+|[^A-Za-z0-9_;]self *=[^=;]|if \\(!self\\) tolua_error"
    marks "${code}")
  set(wrapper "(ahead of the wrappers)")
  set(read FALSE)
  set(untested "")
  foreach(mark IN LISTS marks)
    if(mark MATCHES "^static int (tolua_[A-Za-z0-9_]+)")
      if(read)
        list(APPEND untested ${wrapper})
      endif()
      set(wrapper ${CMAKE_MATCH_1})
      set(read FALSE)
    elseif(mark MATCHES "^if")
      set(read FALSE)
    elseif(NOT wrapper MATCHES "^tolua_collect_")
      if(read)
        list(APPEND untested ${wrapper})
      endif()
      set(read TRUE)
    endif()
  endforeach()
  if(read)
    list(APPEND untested ${wrapper})
  endif()
  list(REMOVE_DUPLICATES untested)
  set(${out_var} ${untested} PARENT_SCOPE)
endfunction()

# The accessors (tolua_get_..., tolua_set_...) of a generated file whose self is read otherwise than through
# the class test of the class it is cast to, in out_var.
function(_engine_tolua_accessors_without_class_test generated out_var)
  file(READ ${generated} code)
  string(REGEX MATCHALL "static int tolua_[A-Za-z0-9_]+|[^A-Za-z0-9_;]self *= *[^=;][^;]*" marks "${code}")
  set(wrapper "")
  set(found "")
  foreach(mark IN LISTS marks)
    if(mark MATCHES "^static int (tolua_[A-Za-z0-9_]+)")
      set(wrapper ${CMAKE_MATCH_1})
    elseif(wrapper MATCHES "^tolua_(get|set)_")
      if(NOT mark MATCHES "= *\\(([^()*]+)\\*\\) *engine2d_script::selfOfType\\(tolua_S,\"const ([^\"]+)\"\\)$"
         OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        list(APPEND found ${wrapper})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# The report of what the generated file's wrappers lack, in out_var (empty when nothing): the wrappers that read
# a self and do not test it, else the accessors without the class test.
function(_engine_tolua_wrapper_faults generated out_var)
  _engine_tolua_untested_selfs(${generated} wrappers)
  set(fault "reads a self without its test in")
  if(NOT wrappers)
    _engine_tolua_accessors_without_class_test(${generated} wrappers)
    set(fault "reads a self without the class test in the accessors")
  endif()
  set(report "")
  if(wrappers)
    string(REPLACE ";" "\n  " wrappers "${wrappers}")
    set(report "tolua++ output of ${TOLUA_PACKAGE} ${fault}:\n  ${wrappers}")
  endif()
  set(${out_var} "${report}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  set(hook_args "")
  if(TOLUA_HOOKS)
    set(hook_args -L ${TOLUA_HOOKS})
  endif()
  set(partial ${TOLUA_OUTPUT}.partial)
  execute_process(
    COMMAND ${TOLUA_GENERATOR} ${hook_args} -n ${TOLUA_NAME} -o ${partial} ${TOLUA_PACKAGE}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  set(report "${out}${err}")
  if(NOT result EQUAL 0 OR report MATCHES "tolua[^\n]*error")
    file(REMOVE ${partial} ${TOLUA_OUTPUT})
    message(FATAL_ERROR "tolua++ failed on ${TOLUA_PACKAGE}:\n${report}")
  endif()
  _engine_tolua_wrapper_faults(${partial} faults)
  if(faults)
    file(REMOVE ${partial} ${TOLUA_OUTPUT})
    message(FATAL_ERROR "${faults}")
  endif()
  file(RENAME ${partial} ${TOLUA_OUTPUT})
  if(report)
    message("${report}")
  endif()
  return()
endif()

# Every package file that a package pulls in with $pfile, recursively, as absolute paths.
function(_engine_tolua_collect pkg out_var)
  set(found ${pkg})
  file(STRINGS ${pkg} lines REGEX "^[ \t]*\\$pfile[ \t]+\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*\\$pfile[ \t]+\"([^\"]+)\".*" "\\1" name "${line}")
    set(child ${PROJECT_SOURCE_DIR}/${name})
    if(NOT EXISTS ${child})
      message(FATAL_ERROR "${pkg}: package ${name} not found")
    endif()
    _engine_tolua_collect(${child} nested)
    list(APPEND found ${nested})
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# tolua++'s release switch drops every self and argument test of the wrappers (ScriptApiSupport.h refuses it
# too, wherever it comes from).
function(_engine_tolua_refuse_release)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  get_directory_property(definitions COMPILE_DEFINITIONS)
  foreach(setting "${CMAKE_CXX_FLAGS}" "${CMAKE_CXX_FLAGS_${config}}" "${definitions}")
    if(setting MATCHES "(^|[ ;]|-D)TOLUA_RELEASE([ ;=]|$)")
      message(FATAL_ERROR "TOLUA_RELEASE drops the self and argument tests of the script wrappers: build without it")
    endif()
  endforeach()
endfunction()

function(engine_tolua_package target master)
  cmake_parse_arguments(T "" "HOOKS" "" ${ARGN})
  _engine_tolua_refuse_release()
  get_filename_component(master ${master} ABSOLUTE)
  get_filename_component(name ${master} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/tolua_${name}.cpp)

  _engine_tolua_collect(${master} packages)
  # A new $pfile line changes what the step depends on: configure again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packages})

  set(hook_file "")
  if(T_HOOKS)
    get_filename_component(hook_file ${T_HOOKS} ABSOLUTE)
  endif()

  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND}
      -DTOLUA_GENERATOR=${TOLUA_GENERATOR}
      -DTOLUA_HOOKS=${hook_file}
      -DTOLUA_NAME=${name}
      -DTOLUA_OUTPUT=${output}
      -DTOLUA_PACKAGE=${master}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${packages} ${hook_file} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "tolua++: generating the ${name} bindings"
    VERBATIM)

  target_sources(${target} PRIVATE ${output})
  # Generated wrappers declare what every wrapper shape might need; keep our own warnings for our code.
  set(options -Wno-unused-parameter -Wno-unused-variable -Wno-unused-function -Wno-unused-label)
  # Of the undefined-behaviour checks the wrappers keep the dynamic-type one (a script's object cast to the
  # wrong class): the others quadruple the size of a large package's object, and of every test program
  # linking it, for code that only moves arguments.
  if(ENGINE_SANITIZE MATCHES "undefined")
    list(APPEND options -fno-sanitize=undefined -fsanitize=vptr)
  endif()
  set_source_files_properties(${output} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
