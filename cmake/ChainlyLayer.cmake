# One static library per layer. Sources say "layer/File.h", so a shared include root would let any
# layer include any other; instead each target exposes a folder of its own in the build tree that
# links only its headers. A source sees the headers of its own target and of the targets it links,
# and the links are PRIVATE, so including a header of a layer not depended on is a compile error.
#
#   chainly_layer(<target> FOLDER <folder under src> SOURCES <files...> [DEPENDS <targets...>])
function(chainly_layer target)
  cmake_parse_arguments(LAYER "" "FOLDER" "SOURCES;DEPENDS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  # Rebuilt at every configure (the globs re-run it when files come or go), so no stale link is left.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${LAYER_FOLDER})
  set(compiled "")
  foreach(file IN LISTS LAYER_SOURCES)
    get_filename_component(name ${file} NAME)
    if(name MATCHES "\\.h$")
      file(CREATE_LINK ${file} ${root}/${LAYER_FOLDER}/${name} SYMBOLIC)
    elseif(name MATCHES "\\.cpp$")
      list(APPEND compiled ${file})
    endif()
  endforeach()
  if(compiled)
    add_library(${target} STATIC ${LAYER_SOURCES})
    # Compiled in batches: parsing the headers is most of a source's compile time. So file-local
    # names must not repeat within a layer.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${CHAINLY_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 16)
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC nlohmann_json::nlohmann_json PRIVATE ${LAYER_DEPENDS})
  else()
    # A folder with headers only, or none yet.
    add_library(${target} INTERFACE ${LAYER_SOURCES})
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE nlohmann_json::nlohmann_json ${LAYER_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY CHAINLY_LAYERS ${target})
endfunction()

# The sources of one folder, as the folder's CMakeLists.txt globs them.
macro(chainly_folder_sources var)
  file(GLOB ${var} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
endmacro()
