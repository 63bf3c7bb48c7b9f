# Precompiled headers: the framework's headers (and the test framework's) are parsed once per
# set of targets that compile them with the same settings, not once per source file. A source
# that includes one of them then costs a third of what it did.
#
# A precompiled header serves only sources compiled exactly as it was (definitions, position-
# independent code for a library or an executable, sanitizers): one set per such group. The
# first target of a set makes the header and the others reuse it, so the first is one that every
# build folder that builds any of them builds. The compiler refuses a header made otherwise
# (-Winvalid-pch, an error with -Werror), so a set that drifts apart fails to build rather than
# quietly parsing everything again.
#
# The project's own headers stay out: a header that crossed a layer's wall would be seen by
# every layer that uses the set.

# clang (the fuzz build) is told the header and its precompiled form by absolute paths inside
# options the compiler cache does not make relative, so every clone would miss the cache for every
# source that uses them: there, the sources parse the headers themselves.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  return()
endif()

set(torvane_pch_sound <juce_audio_basics/juce_audio_basics.h> <juce_data_structures/juce_data_structures.h>)
set(torvane_pch_plugin <juce_audio_processors/juce_audio_processors.h> <juce_audio_formats/juce_audio_formats.h>)

# torvane_precompile(<headers> <maker> [<user>...]): targets that do not exist in this build
# folder are left out.
function(torvane_precompile headers maker)
  if(NOT TARGET ${maker})
    return()
  endif()
  target_precompile_headers(${maker} PRIVATE ${${headers}})
  foreach(user IN LISTS ARGN)
    if(TARGET ${user})
      target_precompile_headers(${user} REUSE_FROM ${maker})
    endif()
  endforeach()
endfunction()

# The layers' code: position-independent, hidden, in libraries.
torvane_precompile(torvane_pch_sound torvane_modulation torvane_engine torvane_view)
torvane_precompile(torvane_pch_plugin torvane_shell torvane_looks torvane_editor)

# The tools: executables that compile as a layer's code does.
torvane_precompile(torvane_pch_plugin torvane-render torvane_bench torvane-artwork)

# The tests, with the test framework. The concurrency tests make the header: the
# ThreadSanitizer build builds them alone.
list(APPEND torvane_pch_sound <gtest/gtest.h>)
list(APPEND torvane_pch_plugin <gtest/gtest.h>)
torvane_precompile(torvane_pch_plugin torvane_concurrency_tests torvane_tests torvane_editor_tests)
torvane_precompile(torvane_pch_sound torvane_engine_tests)
