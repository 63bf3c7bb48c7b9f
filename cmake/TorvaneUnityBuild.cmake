# Sources compiled in batches: with the framework's headers precompiled, most of what a source
# costs is what every source of a target repeats (instantiating and emitting the framework's and
# the test framework's inline code), so eight sources in one compile cost little more than one.
#
# In a batch, names with internal linkage share one translation unit: two files of a target must
# not both define a helper of the same name in an anonymous namespace (shared helpers live in the
# tests' headers). Compiled alone, marked with torvane_compile_alone: files that define macros or
# include headers that do (Xlib, the framework's plug-in client internals), files that replace the
# allocation functions, and the engine's hand-vectorised kernels, compiled exactly as written for
# their benchmarks.

set(TORVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per compile in a batched target (0: all at once)")

function(torvane_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TORVANE_UNITY_BATCH_SIZE})
  # gcc warns of a test fixture in an anonymous namespace "in a header": in a batch, each file
  # is included into the batch's compile, but it is still the only file that sees the fixture.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# torvane_compile_alone(<file>...), paths from the project root, called in the folder whose
# CMakeLists.txt makes the target.
function(torvane_compile_alone)
  foreach(file IN LISTS ARGN)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
