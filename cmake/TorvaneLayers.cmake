# The walls between the project's layers, kept by the compiler.
#
# Each layer is a folder: its files are those of the folder and the folders below it, less those
# of the layers in folders below it, so a new file's layer is its folder. The code includes its
# headers by their path from the project root ("processor/engine/Granulator.h"). A layer's code
# does not compile against the root but against an include tree made here for that layer: links
# to its own headers and to those of the layers it uses, and no others, so an include that runs
# up, sideways or past the layer it should go through finds no file. A quoted include is looked
# for first beside the file that includes it, as that file was found: the layer's sources are
# compiled through links in its tree too, so an include written beside the file, or climbing out
# of its folder with "../", finds only what the tree holds. Tests compile against the root and
# see everything.
#
# A header that a layer may include includes headers of its own layer's uses in turn. The
# compiler looks for a quoted include first in the folder of the file that includes it, as that
# file was found, links and all; so each folder of a tree holds, beside the headers, one link per
# top folder of the project leading into the tree of the layers whose headers lie in that folder.
# Their includes resolve there as in their own layer, and the layer above sees none of it.

# torvane_layer(<name> [SOUND] FOLDER <folder> [ALSO <file>...] [USES <lower layer>...])
# Declares a layer, lowest first, with its folder (from the project root), and makes its include
# tree in the build folder from the headers among its files. A layer in a folder below another's
# is declared before it. SOUND: the layer's code sees the framework's non-GUI modules only. ALSO:
# files from elsewhere that the layer's code includes as its own.
function(torvane_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SOUND" "FOLDER" "ALSO;USES")
  foreach(lower IN LISTS arg_USES)
    get_property(declared GLOBAL PROPERTY torvane_layer_${lower}_declared)
    if(NOT declared)
      message(FATAL_ERROR "layer ${name} uses ${lower}, which is not declared below it")
    endif()
  endforeach()
  set(folder ${PROJECT_SOURCE_DIR}/${arg_FOLDER})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  get_property(taken GLOBAL PROPERTY torvane_layer_folders)
  foreach(other IN LISTS taken)
    string(FIND "${folder}/" "${other}/" inside)
    if(inside EQUAL 0)
      message(FATAL_ERROR "layer ${name} lies in the folder of a layer declared before it: declare it first")
    endif()
    string(FIND "${other}/" "${folder}/" below)
    if(below EQUAL 0)
      set(outside)
      foreach(file IN LISTS files)
        string(FIND "${file}" "${other}/" in_other)
        if(NOT in_other EQUAL 0)
          list(APPEND outside ${file})
        endif()
      endforeach()
      set(files ${outside})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY torvane_layer_folders ${folder})
  list(APPEND files ${arg_ALSO})
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(FILTER files INCLUDE REGEX "\\.h$")
  set_property(GLOBAL PROPERTY torvane_layer_${name}_declared TRUE)
  set_property(GLOBAL PROPERTY torvane_layer_${name}_folder ${folder})
  set_property(GLOBAL PROPERTY torvane_layer_${name}_sound ${arg_SOUND})
  set_property(GLOBAL PROPERTY torvane_layer_${name}_headers ${files})
  set_property(GLOBAL PROPERTY torvane_layer_${name}_uses ${arg_USES})
  torvane_make_tree(${name})

  # The layer's sources are compiled from its tree too, so that an include written beside the
  # file, or climbing out of its folder with "../", finds only what the layer may see.
  set(tree_sources)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
    set(link ${CMAKE_BINARY_DIR}/layers/${name}/${path})
    get_filename_component(link_folder ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_folder})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
    list(APPEND tree_sources ${link})
  endforeach()
  set_property(GLOBAL PROPERTY torvane_layer_${name}_sources ${tree_sources})
endfunction()

# The layer's .cpp files as its code compiles them (links in its tree), in <out>.
function(torvane_layer_sources out layer)
  get_property(sources GLOBAL PROPERTY torvane_layer_${layer}_sources)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The layer's include tree, in <out>.
function(torvane_layer_tree out layer)
  set(${out} ${CMAKE_BINARY_DIR}/layers/${layer} PARENT_SCOPE)
endfunction()

# The target's own code sees the layer's include tree.
function(torvane_sees target layer)
  get_property(declared GLOBAL PROPERTY torvane_layer_${layer}_declared)
  if(NOT declared)
    message(FATAL_ERROR "${target} sees layer ${layer}, which is not declared")
  endif()
  torvane_layer_tree(tree ${layer})
  target_include_directories(${target} PRIVATE ${tree})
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
