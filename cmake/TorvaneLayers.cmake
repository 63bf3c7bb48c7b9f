# The walls between the project's layers, kept by the compiler.
#
# The code includes its headers by their path from the project root ("processor/Granulator.h").
# A layer's code does not compile against the root but against an include tree made here for
# that layer: links to its own headers and to those of the layers it uses, and no others, so an
# include that runs up, sideways or past the layer it should go through finds no file. The folders
# stay as they are: processor/ holds the engine, the view and the shell side by side, told apart
# by the layers' file lists. Tests compile against the root and see everything.
#
# A header that a layer may include includes headers of its own layer's uses in turn. The
# compiler looks for a quoted include first in the folder of the file that includes it, as that
# file was found, links and all; so each folder of a tree holds, beside the headers, one link per
# top folder of the project leading into the tree of the layers whose headers lie in that folder.
# Their includes resolve there as in their own layer, and the layer above sees none of it.

# torvane_layer(<name> [SOUND] FILES <file>... [USES <lower layer>...])
# Declares a layer, lowest first, and makes its include tree in the build folder from the headers
# among its files. SOUND: the layer's code sees the framework's non-GUI modules only.
function(torvane_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SOUND" "" "FILES;USES")
  foreach(lower IN LISTS arg_USES)
    get_property(declared GLOBAL PROPERTY torvane_layer_${lower}_declared)
    if(NOT declared)
      message(FATAL_ERROR "layer ${name} uses ${lower}, which is not declared below it")
    endif()
  endforeach()
  list(FILTER arg_FILES INCLUDE REGEX "\\.h$")
  set_property(GLOBAL PROPERTY torvane_layer_${name}_declared TRUE)
  set_property(GLOBAL PROPERTY torvane_layer_${name}_sound ${arg_SOUND})
  set_property(GLOBAL PROPERTY torvane_layer_${name}_headers ${arg_FILES})
  set_property(GLOBAL PROPERTY torvane_layer_${name}_uses ${arg_USES})
  torvane_make_tree(${name})
endfunction()

# The target's own code sees the layer's include tree.
function(torvane_sees target layer)
  get_property(declared GLOBAL PROPERTY torvane_layer_${layer}_declared)
  if(NOT declared)
    message(FATAL_ERROR "${target} sees layer ${layer}, which is not declared")
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/layers/${layer})
endfunction()

# The headers seen by the code of a set of layers: theirs and those of the layers they use.
function(torvane_seen_headers out layers)
  set(seen ${layers})
  foreach(layer IN LISTS layers)
    get_property(uses GLOBAL PROPERTY torvane_layer_${layer}_uses)
    list(APPEND seen ${uses})
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set(headers)
  foreach(layer IN LISTS seen)
    get_property(own GLOBAL PROPERTY torvane_layer_${layer}_headers)
    foreach(header IN LISTS own)
      list(APPEND headers "${layer}:${header}")
    endforeach()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# Makes layers/<A+B+...> for the set of layers given as a "+"-joined name, once per configuration
# (made afresh each time, so a header that left a layer leaves its trees). Links, not copies: an
# edited header is seen at once.
function(torvane_make_tree name)
  get_property(made GLOBAL PROPERTY torvane_tree_${name}_made)
  if(made)
    return()
  endif()
  set_property(GLOBAL PROPERTY torvane_tree_${name}_made TRUE)
  set(tree ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${tree})

  string(REPLACE "+" ";" layers ${name})
  torvane_seen_headers(headers "${layers}")
  set(folders)
  foreach(entry IN LISTS headers)
    string(REGEX MATCH "^[^:]+" layer ${entry})
    string(REGEX REPLACE "^[^:]+:" "" header ${entry})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
    get_filename_component(folder ${path} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folders ${folder})
    list(APPEND layers_in_${key} ${layer})
    file(MAKE_DIRECTORY ${tree}/${folder})
    file(CREATE_LINK ${header} ${tree}/${path} SYMBOLIC)
  endforeach()

  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(owners ${layers_in_${key}})
    list(REMOVE_DUPLICATES owners)
    list(SORT owners)
    string(REPLACE ";" "+" owners_tree "${owners}")
    torvane_make_tree(${owners_tree})
    torvane_seen_headers(owners_headers "${owners}")
    set(tops)
    foreach(entry IN LISTS owners_headers)
      string(REGEX REPLACE "^[^:]+:" "" header ${entry})
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
      string(REGEX MATCH "^[^/]+" top ${path})
      list(APPEND tops ${top})
    endforeach()
    list(REMOVE_DUPLICATES tops)
    foreach(top IN LISTS tops)
      file(CREATE_LINK ${CMAKE_BINARY_DIR}/layers/${owners_tree}/${top} ${tree}/${folder}/${top} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()
