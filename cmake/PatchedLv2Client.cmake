# The framework's LV2 client, built with the fixes kept in cmake/lv2/. Debian ships the client as
# source; a copy is patched at configure time and compiled in place of the original, so the
# shipped LV2 binary carries the fix. A framework whose source no longer takes a patch stops the
# configuration rather than building the unpatched client.
#
#   state-chunk.patch: a saved chunk whose size prefix is negative or larger than its text could
#   hold is refused, and the plug-in keeps its state, instead of std::bad_alloc leaving the
#   plug-in and aborting the host.

function(torvane_patch_lv2_client)
  get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
  set(unity_source ${sources})
  list(FILTER unity_source INCLUDE REGEX "/juce_audio_plugin_client_LV2\\.cpp$")
  list(LENGTH unity_source found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "the framework's LV2 client source was not found among: ${sources}")
  endif()
  get_filename_component(client_dir ${unity_source} DIRECTORY)

  set(patches ${PROJECT_SOURCE_DIR}/cmake/lv2/state-chunk.patch)
  set(work ${CMAKE_BINARY_DIR}/lv2-client-work)
  set(out ${CMAKE_BINARY_DIR}/lv2-client)
  file(REMOVE_RECURSE ${work})
  file(COPY ${client_dir}/LV2/juce_LV2_Client.cpp DESTINATION ${work}/LV2)
  foreach(patch IN LISTS patches)
    execute_process(COMMAND patch --batch --forward -p1 -d ${work} -i ${patch}
                    RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${patch} does not apply to the framework's LV2 client:\n${log}")
    endif()
  endforeach()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

  # Written only when changed, so that configuring again rebuilds nothing.
  configure_file(${work}/LV2/juce_LV2_Client.cpp ${out}/LV2/juce_LV2_Client.cpp COPYONLY)
  configure_file(${unity_source} ${out}/juce_audio_plugin_client_LV2.cpp COPYONLY)
  list(TRANSFORM sources REPLACE "^${unity_source}$" "${out}/juce_audio_plugin_client_LV2.cpp")
  set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
