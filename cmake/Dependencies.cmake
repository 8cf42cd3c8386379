# Every outside library, found once and offered as an imported target deps::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)

# The interpreter behind the script host: LuaJIT or the reference Lua 5.1, with the same language and C API
# (the tolua++ runtime uses only that API, so one runtime serves both).
option(ENGINE_LUAJIT "Run scripts on LuaJIT instead of the reference Lua 5.1 interpreter" OFF)
set(_engine_lua lua5.1)
if(ENGINE_LUAJIT)
  set(_engine_lua luajit)
endif()

set(_engine_pkgs
  sdl2=sdl2
  sdl2_mixer=SDL2_mixer
  lua=${_engine_lua}
  zlib=zlib
  minizip=minizip
  curl=libcurl
  xml2=libxml-2.0
  tinyxml=tinyxml
  png=libpng
  jpeg=libjpeg
  freetype=freetype2
  fontconfig=fontconfig
  harfbuzz=harfbuzz
  fribidi=fribidi
  glu=glu
  x11=x11
)
foreach(pair IN LISTS _engine_pkgs)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 module)
  pkg_check_modules(PKG_${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  add_library(deps::${name} ALIAS PkgConfig::PKG_${name})
endforeach()

# WebKitGTK for the web page window's helper program; without it the pages open in the user's browser.
pkg_check_modules(PKG_webkit IMPORTED_TARGET GLOBAL webkit2gtk-4.1 gtk+-3.0)
if(PKG_webkit_FOUND)
  add_library(deps::webkit ALIAS PkgConfig::PKG_webkit)
else()
  message(STATUS "WebKitGTK (webkit2gtk-4.1) not found: web page windows open in the user's browser")
endif()

add_library(deps_gl INTERFACE)
target_link_libraries(deps_gl INTERFACE OpenGL::GL)
add_library(deps::gl ALIAS deps_gl)

# tolua++ ships only a static runtime and its generator.
find_library(TOLUA_LIBRARY NAMES tolua++5.1 PATHS /usr/lib REQUIRED)
find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_program(TOLUA_GENERATOR tolua++5.1 REQUIRED)
add_library(deps_tolua INTERFACE)
target_include_directories(deps_tolua INTERFACE ${TOLUA_INCLUDE_DIR})
target_link_libraries(deps_tolua INTERFACE ${TOLUA_LIBRARY} deps::lua)
add_library(deps::tolua ALIAS deps_tolua)

find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
add_library(deps_uthash INTERFACE)
target_include_directories(deps_uthash INTERFACE ${UTHASH_INCLUDE_DIR})
add_library(deps::uthash ALIAS deps_uthash)
