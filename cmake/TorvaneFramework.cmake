# The framework, each module compiled once per build folder and shared by the plug-in's formats,
# the tests, the tools and the benchmarks.
#
# JUCE's modules are interface libraries: their sources compile into every target that links one,
# together with those of every module it depends on. Linked that way, each target holding a
# module compiles the framework again. Here a module's own sources compile in the one library
# that holds it, and a library links the libraries that hold the modules its modules depend on.

# torvane_framework(<target> MODULES <module>... [USES <framework library>...])
function(torvane_framework target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;USES")
  add_library(${target} STATIC)
  target_link_libraries(${target} PUBLIC ${arg_USES} juce::juce_recommended_config_flags)
  # Hidden, as in the plug-in's shared code: a host loading two plug-ins built on the framework
  # must not mix their copies.
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    CXX_VISIBILITY_PRESET hidden)

  set(held ${arg_MODULES})
  foreach(lower IN LISTS arg_USES)
    get_target_property(lower_held ${lower} TORVANE_FRAMEWORK_MODULES)
    list(APPEND held ${lower_held})
  endforeach()
  set_target_properties(${target} PROPERTIES TORVANE_FRAMEWORK_MODULES "${held}")

  foreach(module IN LISTS arg_MODULES)
    get_target_property(sources ${module} INTERFACE_SOURCES)
    target_sources(${target} PRIVATE ${sources})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_FEATURES)
      get_target_property(values ${module} INTERFACE_${property})
      if(values)
        set_property(TARGET ${target} APPEND PROPERTY ${property} ${values})
        set_property(TARGET ${target} APPEND PROPERTY INTERFACE_${property} ${values})
      endif()
    endforeach()
    # What the module links (system libraries, header-only parts), but not the modules it
    # depends on: those must be held here or below.
    get_target_property(links ${module} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links)
      set(link_sources)
      if(TARGET ${link})
        get_target_property(link_sources ${link} INTERFACE_SOURCES)
      endif()
      if(NOT link_sources)
        target_link_libraries(${target} PUBLIC ${link})
      elseif(NOT link IN_LIST held)
        message(FATAL_ERROR "${target}: ${module} depends on ${link}, held by none of: ${arg_USES}")
      endif()
    endforeach()
  endforeach()
endfunction()
