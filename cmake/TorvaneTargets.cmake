# The plug-in's shared code: one static library with the project's own code and the JUCE
# modules, compiled once and linked by every plug-in format, the tests, the benchmarks and
# the tools.

if(APPLE)
  set(torvane_formats AU VST3 Standalone)
elseif(TORVANE_PLUGIN_FORMATS)
  set(torvane_formats LV2 VST3 Standalone)
else()
  set(torvane_formats Standalone)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/PatchedPluginClients.cmake)
if(LV2 IN_LIST torvane_formats)
  torvane_patch_plugin_client(LV2 LV2/juce_LV2_Client.cpp state-chunk any-host control-ports valid-bundle window-gestures
                             message-thread)
endif()
if(VST3 IN_LIST torvane_formats)
  torvane_patch_plugin_client(VST3 VST3/juce_VST3_Wrapper.cpp deferred-restart host-answers)
endif()

set(TORVANE_LV2_URI "https://torvane.audio/plugins/torvane")

juce_add_plugin(Torvane
  PRODUCT_NAME "Torvane"
  COMPANY_NAME "Torvane"
  COMPANY_WEBSITE "https://torvane.audio"
  BUNDLE_ID "audio.torvane.torvane"
  PLUGIN_MANUFACTURER_CODE Tvne
  PLUGIN_CODE Tvn1
  DESCRIPTION "Granular effect over a rolling 10-second history"
  FORMATS ${torvane_formats}
  LV2URI "${TORVANE_LV2_URI}"
  VST3_CATEGORIES Fx
  AU_MAIN_TYPE kAudioUnitType_Effect
  IS_SYNTH FALSE
  NEEDS_MIDI_INPUT FALSE
  NEEDS_MIDI_OUTPUT FALSE
  IS_MIDI_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS FALSE
  COPY_PLUGIN_AFTER_BUILD FALSE)

# The project's code in layers, one folder each (see TorvaneLayers.cmake), lowest first:
#   Modulation  modulation/        lines, LFOs, laws, host position
#   Engine      processor/engine/  history, grains, feedback, output stage, grain display
#   View        processor/view/    what the editor may see of the engine
#   Shell       processor/         the host face: processor, parameters, texts, state, presets,
#                                  files, the window's size
#   Looks       lookandfeel/       dial and tab drawing
#   Editor      editor/            the window
#   and the tools above them (tools/CMakeLists.txt, bench/).
include(${CMAKE_CURRENT_LIST_DIR}/TorvaneLayers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TorvaneBatches.cmake)
torvane_layer(Modulation SOUND FOLDER modulation)
torvane_layer(Engine SOUND FOLDER processor/engine USES Modulation)
torvane_layer(View SOUND FOLDER processor/view USES Engine Modulation)
torvane_layer(Shell FOLDER processor USES Engine View Modulation)
torvane_layer(Looks FOLDER lookandfeel)
torvane_layer(Editor FOLDER editor USES Shell View Modulation Looks)

set(torvane_juce_definitions
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# The project's own code compiles with warnings as errors; the framework's sources do not.
set(torvane_warning_flags -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                          -Wunused -Woverloaded-virtual -Werror)

include(${CMAKE_CURRENT_LIST_DIR}/TorvaneFramework.cmake)
# The non-GUI modules: all the sound needs, and all the engine's tests link.
torvane_framework(torvane_juce_base MODULES juce_core juce_events juce_data_structures juce_audio_basics)
target_compile_definitions(torvane_juce_base PUBLIC ${torvane_juce_definitions})
# The GUI and the plug-in's audio modules, compiled with the plug-in's settings (its name and
# formats, JACK), as the plug-in's shared code would compile them.
torvane_framework(torvane_juce_gui MODULES juce_graphics juce_gui_basics juce_gui_extra USES torvane_juce_base)
torvane_framework(torvane_juce_audio USES torvane_juce_gui
  MODULES juce_audio_devices juce_audio_formats juce_audio_processors juce_audio_utils)
foreach(framework torvane_juce_gui torvane_juce_audio)
  target_compile_definitions(${framework} PRIVATE $<TARGET_PROPERTY:Torvane,COMPILE_DEFINITIONS>)
endforeach()
# Debian's framework reads PNG and JPEG images with the system's libraries.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
  target_link_libraries(torvane_juce_gui PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# The code of one layer, compiled once into objects against the layer's include tree. The objects
# go into the plug-in's shared code; the sound's (modulation, engine, view) also into the
# library the engine's tests link.
function(torvane_layer_code target layer)
  torvane_layer_sources(sources ${layer})
  add_library(${target} OBJECT ${sources})
  torvane_layer_tree(tree ${layer})
  torvane_batch(${target} ${tree})
  torvane_compile_as(${target} ${layer})
endfunction()

# The compiler settings of a layer's code, for any target that compiles as that layer's would: the
# sound sees the framework's non-GUI modules, the others what the plug-in's shared code sees.
function(torvane_compile_as target layer)
  torvane_sees(${target} ${layer})
  get_property(sound GLOBAL PROPERTY torvane_layer_${layer}_sound)
  if(sound)
    set(framework_includes $<TARGET_PROPERTY:torvane_juce_base,INTERFACE_INCLUDE_DIRECTORIES>)
    set(framework_definitions $<TARGET_PROPERTY:torvane_juce_base,INTERFACE_COMPILE_DEFINITIONS>)
  else()
    set(framework_includes $<TARGET_PROPERTY:Torvane,INCLUDE_DIRECTORIES>)
    set(framework_definitions $<TARGET_PROPERTY:Torvane,COMPILE_DEFINITIONS>)
  endif()
  target_include_directories(${target} PRIVATE ${framework_includes})
  target_compile_definitions(${target} PRIVATE ${framework_definitions})
  target_compile_options(${target} PRIVATE
    $<TARGET_PROPERTY:juce::juce_recommended_config_flags,INTERFACE_COMPILE_OPTIONS> ${torvane_warning_flags})
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    CXX_VISIBILITY_PRESET hidden)
endfunction()

torvane_compile_alone(editor/StandaloneApp.cpp editor/WindowManagerHints.cpp processor/engine/GrainRenderer.cpp
                      processor/engine/GrainRunAvx2.cpp processor/engine/BandLimitedHistory.cpp)
torvane_layer_code(torvane_modulation Modulation)
torvane_layer_code(torvane_engine Engine)
torvane_layer_code(torvane_view View)
torvane_layer_code(torvane_shell Shell)
torvane_layer_code(torvane_looks Looks)
torvane_layer_code(torvane_editor Editor)
set(torvane_sound_objects $<TARGET_OBJECTS:torvane_modulation> $<TARGET_OBJECTS:torvane_engine> $<TARGET_OBJECTS:torvane_view>)

# The sound on its own, for the engine's tests: no GUI module, no plug-in code.
add_library(torvane_sound STATIC ${torvane_sound_objects})
target_link_libraries(torvane_sound PUBLIC torvane_juce_base)

target_sources(Torvane PRIVATE ${torvane_sound_objects} $<TARGET_OBJECTS:torvane_shell>
                               $<TARGET_OBJECTS:torvane_looks> $<TARGET_OBJECTS:torvane_editor>)

file(GLOB torvane_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.png)
if(torvane_resources)
  juce_add_binary_data(TorvaneResources SOURCES ${torvane_resources})
  set_target_properties(TorvaneResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(Torvane PRIVATE TorvaneResources)
  target_link_libraries(torvane_editor PRIVATE TorvaneResources)
endif()

# The factory presets: state files as the renderer's --save-state writes them, compiled in.
file(GLOB torvane_presets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/presets/*.xml)
juce_add_binary_data(TorvanePresets HEADER_NAME PresetData.h NAMESPACE PresetData SOURCES ${torvane_presets})
# The framework encodes the files again only when their list changes: an edited file must too.
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TorvanePresets/JuceLibraryCode/BinaryData1.cpp
                   APPEND DEPENDS ${torvane_presets})
set_target_properties(TorvanePresets PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Torvane PRIVATE TorvanePresets)
target_link_libraries(torvane_shell PRIVATE TorvanePresets)

# Debian's framework defaults the LV2 URI to the bare product name: define it here.
target_compile_definitions(Torvane PUBLIC
  JucePlugin_LV2URI="${TORVANE_LV2_URI}"
  JUCE_VST3_CAN_REPLACE_VST2=0
  ${torvane_juce_definitions})
# The Standalone plays through JACK as well as ALSA, as Linux musicians expect; the framework
# loads the JACK library when it runs, so nothing links against it.
target_compile_definitions(Torvane PRIVATE JUCE_JACK=1)

target_link_libraries(Torvane PRIVATE torvane_juce_audio PUBLIC juce::juce_recommended_config_flags)

# Debian strips the codec sources that JUCE bundles: link the system's.
if(UNIX AND NOT APPLE)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TORVANE_CODECS REQUIRED IMPORTED_TARGET zlib flac vorbis vorbisenc vorbisfile ogg)
  target_link_libraries(torvane_juce_audio PUBLIC PkgConfig::TORVANE_CODECS)
endif()

# The Standalone is our own application around the framework's standalone window
# (editor/StandaloneApp.cpp): its settings file is read with the guarded reader, and the window
# tells the X window manager its sizes (Xlib).
if(TARGET Torvane_Standalone)
  target_compile_definitions(Torvane_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
endif()
if(UNIX AND NOT APPLE)
  find_package(X11 REQUIRED)
  target_link_libraries(Torvane PRIVATE X11::X11)
endif()

# Saved states are read with expat (processor/StateReader.cpp): it does not recurse, leaves DTD
# entities alone when told to, and is fuzzed upstream.
find_package(EXPAT REQUIRED)
target_link_libraries(Torvane PUBLIC EXPAT::EXPAT)

# Tests see the whole project from its root. They link the shared code and see what its sources
# see, without compiling the framework again.
function(torvane_link_shared_code target)
  target_link_libraries(${target} PRIVATE Torvane)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} $<TARGET_PROPERTY:Torvane,INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Torvane,COMPILE_DEFINITIONS>)
  target_compile_options(${target} PRIVATE ${torvane_warning_flags})
endfunction()

# A tool or the benchmarks: a layer of its own above the plug-in's, linking the shared code.
function(torvane_link_tool target layer)
  target_link_libraries(${target} PRIVATE Torvane)
  torvane_layer_tree(tree ${layer})
  torvane_batch(${target} ${tree})
  torvane_compile_as(${target} ${layer})
endfunction()

# The engine's tests: the sound library alone, no GUI module, no plug-in code.
function(torvane_link_engine target)
  target_link_libraries(${target} PRIVATE torvane_sound)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${torvane_warning_flags})
endfunction()
