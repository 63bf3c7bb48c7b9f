# The framework's plug-in clients, built with the fixes kept in cmake/lv2/ and cmake/vst3/.
# Debian ships the clients as source; a copy is patched at configure time and compiled in place
# of the original, so the shipped binaries carry the fixes. A framework whose source no longer
# takes a patch stops the configuration rather than building an unpatched client.
#
# LV2 (cmake/lv2/):
#   state-chunk.patch: a saved chunk whose size prefix is negative or larger than its text could
#   hold is refused, and the plug-in keeps its state, instead of std::bad_alloc leaving the
#   plug-in and aborting the host.
#   any-host.patch: the plug-in runs in hosts that offer no urid:map, no options or no bounded
#   block length (lv2file, lv2proc, ecasound, GStreamer): URIDs then come from a table of its
#   own, long blocks are processed in chunks, and unconnected atom ports are left alone.
#   control-ports.patch: every parameter is an input control port (symbol: its id; range,
#   default, toggles and named choices), and no longer a patch property: hosts that handle only
#   control ports (MusE, lv2file, lv2proc) reach every parameter, and every host lists each
#   parameter once, with the value the plug-in has. A port the host changes is applied before
#   the block; a change made in the plug-in's window is written to the port through the UI, and
#   the end of a gesture there also tells the host that the state changed. The window hears of
#   those changes from the plug-in instance, with which it registers when it opens and which it
#   leaves when it closes: the audio thread walks the processor's own listeners without their
#   lock, so a window listening there could be called after it had gone.
#   valid-bundle.patch: the bundle passes the LV2 validator: the plug-in is a doap:Project, no
#   empty mail address, the presets' Program property is defined, and the UI description names
#   features and extension data each where they belong.
#   window-gestures.patch: a change or the end of a gesture made in the window is not lost when it
#   comes while the audio thread sets a parameter from its port (during a drag in the window the
#   port brings each value of the drag a block later): the client ignored every parameter
#   callback meanwhile, on any thread, through a flag both threads shared unguarded.
#   message-thread.patch: the processor is made and deleted with the plug-in's message thread
#   held. Hosts make and delete instances on a thread of their own (and a new one for every change
#   of the sample rate), while the processor's timers run on the plug-in's message thread: one
#   could run on a processor half made or deleted, and crash the host.
#
# VST3 (cmake/vst3/):
#   deferred-restart.patch: loading a state tells the host of the new values after
#   setComponentState has returned, not from inside it, where a host holding a lock around the
#   call (Ardour 7.3) hangs for good.
#   host-answers.patch: a host's question outside what the plug-in has gets an answer, not a
#   crash or a false yes: a parameter or class index past the list (the SDK's list threw through
#   the interface, the factory read past its classes), and arrangements for more buses than the
#   plug-in has (refused with a plain false, which is kResultOk).

# FORMAT is the client's name (LV2, VST3); SOURCE its source file within the client's module
# folder; the patches are cmake/<format>/<name>.patch, applied in the order given.
function(torvane_patch_plugin_client format source)
  set(patch_names ${ARGN})
  get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
  set(unity_source ${sources})
  list(FILTER unity_source INCLUDE REGEX "/juce_audio_plugin_client_${format}\\.cpp$")
  list(LENGTH unity_source found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "the framework's ${format} client source was not found among: ${sources}")
  endif()
  get_filename_component(client_dir ${unity_source} DIRECTORY)

  string(TOLOWER ${format} folder)
  set(patches ${patch_names})
  list(TRANSFORM patches PREPEND ${PROJECT_SOURCE_DIR}/cmake/${folder}/)
  list(TRANSFORM patches APPEND .patch)
  set(work ${CMAKE_BINARY_DIR}/${folder}-client-work)
  set(out ${CMAKE_BINARY_DIR}/${folder}-client)
  get_filename_component(source_folder ${source} DIRECTORY)
  file(REMOVE_RECURSE ${work})
  file(COPY ${client_dir}/${source} DESTINATION ${work}/${source_folder})
  foreach(patch IN LISTS patches)
    execute_process(COMMAND patch --batch --forward -p1 -d ${work} -i ${patch}
                    RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${patch} does not apply to the framework's ${format} client:\n${log}")
    endif()
  endforeach()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

  # The client's own headers, which it includes by relative path, are included from the module
  # instead, so that each is one file to the compiler.
  file(READ ${work}/${source} patched)
  string(REPLACE "#include \"../utility/" "#include <juce_audio_plugin_client/utility/" patched "${patched}")
  string(REGEX REPLACE "(#include <juce_audio_plugin_client/utility/[A-Za-z_]+\\.h)\"" "\\1>" patched "${patched}")
  file(WRITE ${work}/${source} "${patched}")

  # Written only when changed, so that configuring again rebuilds nothing.
  configure_file(${work}/${source} ${out}/${source} COPYONLY)
  configure_file(${unity_source} ${out}/juce_audio_plugin_client_${format}.cpp COPYONLY)
  list(TRANSFORM sources REPLACE "^${unity_source}$" "${out}/juce_audio_plugin_client_${format}.cpp")
  set_target_properties(juce_audio_plugin_client_${format} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
