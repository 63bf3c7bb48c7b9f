# Sources compiled in batches: with the framework's headers precompiled, most of what a source
# costs is what every source of a target repeats (instantiating and emitting the framework's and
# the test framework's inline code), so eight sources in one compile cost little more than one.
#
# A batch is a file in the build folder that includes its sources by their path from a folder on
# the target's include path (the project root for the tests, the layer's tree for a layer's code),
# not by absolute path, so that a compiler cache finds it again in another clone.
#
# In a batch, names with internal linkage share one translation unit: two files of a target must
# not both define a helper of the same name in an anonymous namespace (shared helpers live in the
# tests' headers). Compiled alone: sources with definitions or options of their own, and those
# marked with torvane_compile_alone — files that define macros or include headers that do (Xlib,
# the framework's plug-in client internals), files that replace the allocation functions, and the
# engine's hand-vectorised kernels, compiled exactly as written for their benchmarks.

set(TORVANE_BATCH_SIZE 8 CACHE STRING "Sources per compile in a batched target (1: each alone)")

# torvane_compile_alone(<file>...), paths from the project root.
function(torvane_compile_alone)
  foreach(file IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY torvane_compiled_alone ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
endfunction()

# torvane_batch(<target> <folder>): the target's sources, all under <folder>, in batches.
function(torvane_batch target folder)
  get_target_property(sources ${target} SOURCES)
  get_property(alone GLOBAL PROPERTY torvane_compiled_alone)
  set(kept)
  set(batched)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(real ${path} REALPATH)
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(NOT source MATCHES "\\.cpp$" OR real IN_LIST alone OR definitions OR options OR TORVANE_BATCH_SIZE LESS_EQUAL 1)
      list(APPEND kept ${source})
    else()
      file(RELATIVE_PATH relative ${folder} ${path})
      list(APPEND batched ${relative})
    endif()
  endforeach()

  set(batches)
  set(content)
  set(count 0)
  list(LENGTH batched remaining)
  foreach(relative IN LISTS batched)
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR remaining "${remaining} - 1")
    if(count EQUAL TORVANE_BATCH_SIZE OR remaining EQUAL 0)
      list(LENGTH batches index)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}/batch${index}.cpp)
      # Written only when its text changes, so configuring again rebuilds nothing.
      file(CONFIGURE OUTPUT ${batch} CONTENT "// Sources of ${target}, compiled as one.\n${content}")
      list(APPEND batches ${batch})
      set(content)
      set(count 0)
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
  # gcc warns of a test fixture in an anonymous namespace "in a header": in a batch, each file is
  # included into the batch's compile, but it is still the only file that sees the fixture.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
