# The game's layers as libraries, and the build's guard on them. Included by CMakeLists.txt.
#
# Every library sees the headers of its own layer and of the layers below it, and no others: the
# source tree is never on an include path. Each layer's headers are shown under their usual names
# ("ui/UIManager.h") by a folder of links in BUILD/layers/<layer>, which is an include directory
# of that layer's library only and reaches the layers above it through its usage requirements. An
# include that runs up the layers is then "file not found" when the file is compiled.
#
# The includes that still run up are listed in cmake/layer-exceptions.txt (IncludeLayeringTest
# reads the same file): each listed source file alone also sees the layer it names, and the two
# layers are linked both ways.

set(EF_LAYERS_DIR "${CMAKE_BINARY_DIR}/layers")

# ef_header_tree(<tree> <path>...): BUILD/layers/<tree>/<path> links to the source tree's <path>.
# A link left from an earlier configure that is no longer wanted is removed (only the link).
function(ef_header_tree tree)
  set(root "${EF_LAYERS_DIR}/${tree}")
  file(GLOB_RECURSE old LIST_DIRECTORIES true "${root}/*")
  foreach(link IN LISTS old)
    if(IS_SYMLINK "${link}")
      file(RELATIVE_PATH path "${root}" "${link}")
      if(NOT path IN_LIST ARGN)
        file(REMOVE "${link}")
      endif()
    endif()
  endforeach()
  foreach(path IN LISTS ARGN)
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${path}" "${root}/${path}" SYMBOLIC)
  endforeach()
endfunction()

# The backbone is app/ without app/root/, so its tree links app/'s entries one by one; a new file
# in app/ configures again (CONFIGURE_DEPENDS) and gets its link.
file(GLOB EF_BACKBONE_ENTRIES LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}"
  "${CMAKE_SOURCE_DIR}/app/*")
list(REMOVE_ITEM EF_BACKBONE_ENTRIES app/root)

ef_header_tree(engine engine)
ef_header_tree(backbone ${EF_BACKBONE_ENTRIES})
ef_header_tree(data data)
ef_header_tree(services services)
ef_header_tree(field stage)
ef_header_tree(hero hero skills)
ef_header_tree(ui ui)
ef_header_tree(root app/root)
ef_header_tree(server server)
ef_header_tree(tools tools)

# The layers from the bottom up, each with the layers it stands on (engine below them all).
set(EF_LAYERS backbone data services field hero ui root)
set(EF_LAYER_BELOW_backbone engine)
set(EF_LAYER_BELOW_data game_backbone)
set(EF_LAYER_BELOW_services game_backbone)
set(EF_LAYER_BELOW_field game_data game_services)  # the stage run's field: it sees the hero as a FieldHero
set(EF_LAYER_BELOW_hero game_field)                 # the hero and its skills, on the field
set(EF_LAYER_BELOW_ui game_hero)
set(EF_LAYER_BELOW_root game_ui)
# Sources of each layer (app/root/main.cpp is the program's own).
file(GLOB EF_SOURCES_backbone CONFIGURE_DEPENDS app/*.cpp)
file(GLOB_RECURSE EF_SOURCES_data CONFIGURE_DEPENDS data/*.cpp)
file(GLOB_RECURSE EF_SOURCES_services CONFIGURE_DEPENDS services/*.cpp)
file(GLOB_RECURSE EF_SOURCES_field CONFIGURE_DEPENDS stage/*.cpp)
file(GLOB_RECURSE EF_SOURCES_hero CONFIGURE_DEPENDS hero/*.cpp skills/*.cpp)
file(GLOB_RECURSE EF_SOURCES_ui CONFIGURE_DEPENDS ui/*.cpp)
file(GLOB EF_SOURCES_root CONFIGURE_DEPENDS app/root/*.cpp)
list(FILTER EF_SOURCES_root EXCLUDE REGEX ".*/app/root/main\\.cpp$")

foreach(layer IN LISTS EF_LAYERS)
  add_library(game_${layer} STATIC ${EF_SOURCES_${layer}})
  target_include_directories(game_${layer} PUBLIC "$<BUILD_INTERFACE:${EF_LAYERS_DIR}/${layer}>")
  target_compile_options(game_${layer} PRIVATE ${EF_WARNINGS})
  target_link_libraries(game_${layer} PUBLIC ${EF_LAYER_BELOW_${layer}})
endforeach()

# The whole game (top first), for the programs: EF_GAME_LIBRARIES in a link line, or
# ef_link_whole_game(target), which keeps every object (components and screens register themselves
# from static initialisers, and many are named only in templates and scenes).
set(EF_GAME_LIBRARIES game_root game_ui game_hero game_field game_services game_data game_backbone engine)
function(ef_link_whole_game target)
  target_link_libraries(${target} PRIVATE
    -Wl,--whole-archive ${EF_GAME_LIBRARIES} -Wl,--no-whole-archive ${EF_GAME_LIBRARIES})
endfunction()

# The layer a path of the tree lies in ("" outside the game's layers).
function(ef_layer_of path out)
  set(layer "")
  if(path MATCHES "^app/root/")
    set(layer root)
  elseif(path MATCHES "^app/")
    set(layer backbone)
  elseif(path MATCHES "^(data)/")
    set(layer data)
  elseif(path MATCHES "^(services)/")
    set(layer services)
  elseif(path MATCHES "^(stage)/")
    set(layer field)
  elseif(path MATCHES "^(hero|skills)/")
    set(layer hero)
  elseif(path MATCHES "^(ui)/")
    set(layer ui)
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The excepted includes: the file alone sees the included layer's tree and those below it; the
# file's library links the included one (link only: no usage requirements for the other files),
# which makes a cycle of static libraries that CMake repeats on the link line.
set(EF_LAYER_EXCEPTIONS "${CMAKE_SOURCE_DIR}/cmake/layer-exceptions.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${EF_LAYER_EXCEPTIONS}")
file(STRINGS "${EF_LAYER_EXCEPTIONS}" ef_exception_lines REGEX "^[^#]")
set(ef_linked_up "")
foreach(line IN LISTS ef_exception_lines)
  if(NOT line MATCHES "^([^ ]+) +([^ ]+) +[^ ]")
    message(FATAL_ERROR "cmake/layer-exceptions.txt: '${line}' is not FILE INCLUDE REASON")
  endif()
  set(file "${CMAKE_MATCH_1}")
  set(include "${CMAKE_MATCH_2}")
  ef_layer_of("${file}" from)
  ef_layer_of("${include}" to)
  if(NOT file MATCHES "\\.cpp$" OR NOT from OR NOT to)
    message(FATAL_ERROR "cmake/layer-exceptions.txt: '${line}': only a game .cpp including a game header can be listed")
  endif()
  set(trees "")
  set(pending ${to})
  while(pending)
    list(POP_FRONT pending layer)
    list(APPEND trees "${EF_LAYERS_DIR}/${layer}")
    foreach(below IN LISTS EF_LAYER_BELOW_${layer})
      string(REGEX REPLACE "^game_" "" below "${below}")
      list(APPEND pending ${below})
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES trees)
  set_property(SOURCE "${file}" APPEND PROPERTY INCLUDE_DIRECTORIES ${trees})
  if(NOT "${from}>${to}" IN_LIST ef_linked_up)
    list(APPEND ef_linked_up "${from}>${to}")
    # On the link interface only: game_${from}'s own files get no usage requirements from it.
    set_property(TARGET game_${from} APPEND PROPERTY INTERFACE_LINK_LIBRARIES "$<LINK_ONLY:game_${to}>")
  endif()
endforeach()
