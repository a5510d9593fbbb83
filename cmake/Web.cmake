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

# What the page packs (scripts/web-assets.py): the assets the game loads, split into what the first
# screen needs and the stage music fetched after it; and the fonts cut down to the characters the
# game's texts use (scripts/web-fonts.py, Debian's fonttools).
find_program(EF_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(EF_WEB_NODE node REQUIRED)
if(NOT EF_WEB_PYTHON)
  message(FATAL_ERROR "The web build needs Debian's python3 with fonttools: run scripts/build-web-deps.sh")
endif()
set(EF_WEB_PACK "${CMAKE_BINARY_DIR}/web-pack")

function(ef_web_page)
  if(NOT TARGET emberfield)
    return()
  endif()
  set_target_properties(emberfield PROPERTIES SUFFIX ".html")
  set(web "${CMAKE_SOURCE_DIR}/web")
  set(fonts "${EF_WEB_DEPS}/share/emberfield/fonts")
  file(GLOB_RECURSE packaged CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/ui/*.cpp")
  file(GLOB font_files "${fonts}/*.ttf")
  add_custom_command(OUTPUT "${EF_WEB_PACK}/packed"
    COMMAND "${EF_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web-assets.py" "${CMAKE_SOURCE_DIR}/assets" "${EF_WEB_PACK}"
    COMMAND "${EF_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web-fonts.py" subset "${fonts}" "${EF_WEB_PACK}/fonts"
            "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_SOURCE_DIR}/ui"
    COMMAND "${CMAKE_COMMAND}" -E touch "${EF_WEB_PACK}/packed"
    DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web-assets.py" "${CMAKE_SOURCE_DIR}/scripts/web-fonts.py" ${packaged} ${texts} ${font_files}
    COMMENT "Packing the web page's assets and fonts" VERBATIM)
  add_custom_target(web_pack DEPENDS "${EF_WEB_PACK}/packed")
  add_dependencies(emberfield web_pack)
  target_link_options(emberfield PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sMINIFY_HTML=0                              # emcc 3.1.6 fails minifying html at -O1 and above
    # Runtime functions our SDL2 calls (emcc adds them only for its own SDL port); read from a file
    # because a '$' does not survive the build tool's and the shell's quoting.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/runtime-functions.json"
    -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_ef_state_dump,_ef_frame_count,_ef_set_safe_area,_ef_assets_arrived,_ef_widget_rect,_ef_set_pref_int"
    "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS"
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${EF_WEB_PACK}/first@/assets"
    "SHELL:--preload-file ${EF_WEB_PACK}/fonts@/fonts"
    "SHELL:--preload-file ${EF_WEB_ICU_DATA}@/icu/${EF_WEB_ICU_DATA_NAME}")
  set_property(TARGET emberfield APPEND PROPERTY LINK_DEPENDS "${web}/shell.html" "${web}/pre.js" "${EF_WEB_PACK}/packed")
  # The site a browser loads (web/site.mjs): content-named files, brotli and gzip copies, the later
  # music, the manifest, the icons and the service worker, in BUILD/site. Always run: it only
  # compresses files whose content is new.
  file(GLOB site_inputs CONFIGURE_DEPENDS "${web}/site.mjs" "${web}/sw.js" "${web}/icons/*.png")
  add_custom_target(web_site ALL
    COMMAND "${EF_WEB_NODE}" "${web}/site.mjs" "${CMAKE_BINARY_DIR}"
    DEPENDS emberfield ${site_inputs} COMMENT "Refreshing the web site" VERBATIM)
endfunction()
get_filename_component(EF_WEB_ICU_DATA_NAME "${EF_WEB_ICU_DATA}" NAME)
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL ef_web_page)
