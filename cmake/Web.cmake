# The web build: the same game compiled to WebAssembly with Debian's emscripten. Included by
# CMakeLists.txt when the toolchain is emscripten (`make web` configures it with emcmake).
#
# Libraries come from the cache that scripts/build-web-deps.sh fills (EF_WEB_DEPS is its prefix;
# when not given, the script is asked for it, building the cache first if needed). The game's own
# pkg-config and find_package lines then find the web libraries instead of the host's.

if(NOT EF_WEB_DEPS)
  execute_process(COMMAND "${CMAKE_SOURCE_DIR}/scripts/build-web-deps.sh" --prefix
    OUTPUT_VARIABLE EF_WEB_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE ef_web_deps_status)
  if(NOT ef_web_deps_status EQUAL 0 OR NOT EF_WEB_DEPS)
    message(FATAL_ERROR "The web libraries are not built: run scripts/build-web-deps.sh")
  endif()
endif()
set(EF_WEB_DEPS "${EF_WEB_DEPS}" CACHE PATH "Prefix of the web libraries (scripts/build-web-deps.sh --prefix)")
if(NOT EXISTS "${EF_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "EF_WEB_DEPS='${EF_WEB_DEPS}' holds no web libraries: run scripts/build-web-deps.sh")
endif()
message(STATUS "Web build: libraries from ${EF_WEB_DEPS}")
# A new library cache (a version changed) makes what pkg-config found in the old one stale.
if(DEFINED EF_WEB_DEPS_CONFIGURED AND NOT EF_WEB_DEPS_CONFIGURED STREQUAL EF_WEB_DEPS)
  get_cmake_property(ef_cached CACHE_VARIABLES)
  foreach(v IN LISTS ef_cached)
    if(v MATCHES "^(__pkg_config_checked_|pkgcfg_lib_)")
      unset(${v} CACHE)
    endif()
  endforeach()
endif()
set(EF_WEB_DEPS_CONFIGURED "${EF_WEB_DEPS}" CACHE INTERNAL "The library cache this build folder was configured with")

# Only the cache: the host's .pc files and headers must never leak into a wasm build.
set(ENV{PKG_CONFIG_LIBDIR} "${EF_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(PREPEND CMAKE_FIND_ROOT_PATH "${EF_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${EF_WEB_DEPS}")
set(box2d_DIR "${EF_WEB_DEPS}/lib/cmake/box2d" CACHE PATH "" FORCE)
set(nlohmann_json_DIR "${EF_WEB_DEPS}/share/cmake/nlohmann_json" CACHE PATH "" FORCE)
set(ICU_ROOT "${EF_WEB_DEPS}" CACHE PATH "" FORCE)

# The browser has no system fonts: the page ships them and engine/platform/WebFonts finds them.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)

# Whole-program settings for every web target.
add_compile_options(
  -fexceptions                                   # the game catches parse, data and database errors
  -isystem "${CMAKE_SOURCE_DIR}/engine/platform/web/compat"   # <coroutine> for libc++ 13
  "SHELL:-include ${CMAKE_SOURCE_DIR}/engine/platform/web/compat/FloatCharconv.h"
  "SHELL:-include ${CMAKE_SOURCE_DIR}/engine/platform/web/compat/NoPageSizeMacro.h"
  -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# Debian's emcc links with node tools that find their modules (acorn) only through NODE_PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# ICU (linked by CMakeLists.txt through icu-uc.pc, here the cache's) reads its break rules and the
# Thai dictionary from the data subset the page ships.
file(GLOB EF_WEB_ICU_DATA "${EF_WEB_DEPS}/share/emberfield/icudt*.dat")
if(NOT EF_WEB_ICU_DATA)
  message(FATAL_ERROR "No ICU data subset in ${EF_WEB_DEPS}/share/emberfield: run scripts/build-web-deps.sh")
endif()

function(ef_web_page)
  if(NOT TARGET emberfield)
    return()
  endif()
  set_target_properties(emberfield PROPERTIES SUFFIX ".html")
  set(web "${CMAKE_SOURCE_DIR}/web")
  set(fonts "${EF_WEB_DEPS}/share/emberfield/fonts")
  target_link_options(emberfield PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sMINIFY_HTML=0                              # emcc 3.1.6 fails minifying html at -O1 and above
    # Runtime functions our SDL2 calls (emcc adds them only for its own SDL port); read from a file
    # because a '$' does not survive the build tool's and the shell's quoting.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/runtime-functions.json"
    -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_ef_state_dump,_ef_frame_count"
    "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}@/fonts"
    "SHELL:--preload-file ${EF_WEB_ICU_DATA}@/icu/${EF_WEB_ICU_DATA_NAME}")
  file(GLOB_RECURSE packaged CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET emberfield APPEND PROPERTY LINK_DEPENDS "${web}/shell.html" "${web}/pre.js" ${packaged})
endfunction()
get_filename_component(EF_WEB_ICU_DATA_NAME "${EF_WEB_ICU_DATA}" NAME)
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL ef_web_page)
