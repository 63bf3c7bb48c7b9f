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
  torvane_patch_plugin_client(LV2 LV2/juce_LV2_Client.cpp state-chunk any-host control-ports valid-bundle)
endif()
if(VST3 IN_LIST torvane_formats)
  torvane_patch_plugin_client(VST3 VST3/juce_VST3_Wrapper.cpp deferred-restart)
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

# The sound: the engine and the modulation models, built on JUCE's non-GUI modules only.
# The host face (processor shell, parameters, texts, state) and the editor are the plug-in's
# shared code below, which links the engine.
set(torvane_shell_sources
  ${PROJECT_SOURCE_DIR}/processor/TorvaneAudioProcessor.cpp
  ${PROJECT_SOURCE_DIR}/processor/Parameters.cpp
  ${PROJECT_SOURCE_DIR}/processor/ParameterText.cpp
  ${PROJECT_SOURCE_DIR}/processor/ParameterSyntax.cpp
  ${PROJECT_SOURCE_DIR}/processor/FactoryPresets.cpp
  ${PROJECT_SOURCE_DIR}/processor/UserPresets.cpp
  ${PROJECT_SOURCE_DIR}/processor/PresetFile.cpp
  ${PROJECT_SOURCE_DIR}/processor/CurrentPreset.cpp
  ${PROJECT_SOURCE_DIR}/processor/PluginState.cpp
  ${PROJECT_SOURCE_DIR}/processor/StateReader.cpp
  # Audio files read with every header checked (the renderer's inputs, files loaded into the history).
  ${PROJECT_SOURCE_DIR}/processor/AudioFileReader.cpp
  ${PROJECT_SOURCE_DIR}/processor/FlacFrames.cpp
  ${PROJECT_SOURCE_DIR}/processor/PcmFileHeader.cpp
  ${PROJECT_SOURCE_DIR}/processor/PcmFileReader.cpp
  ${PROJECT_SOURCE_DIR}/processor/RegularFile.cpp
  ${PROJECT_SOURCE_DIR}/processor/HistoryFile.cpp
  ${PROJECT_SOURCE_DIR}/processor/HistoryFileLoader.cpp)
file(GLOB torvane_engine_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/processor/*.cpp
  ${PROJECT_SOURCE_DIR}/modulation/*.cpp)
list(REMOVE_ITEM torvane_engine_sources ${torvane_shell_sources})
file(GLOB_RECURSE torvane_editor_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/editor/*.cpp
  ${PROJECT_SOURCE_DIR}/lookandfeel/*.cpp)
set(torvane_sources ${torvane_shell_sources} ${torvane_editor_sources})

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

# JUCE's core, events, data structures and audio basics, compiled on their own for the engine's
# tests and benchmarks (the plug-in's shared code compiles every module it needs itself).
add_library(torvane_juce_base STATIC)
target_link_libraries(torvane_juce_base
  PRIVATE juce::juce_audio_basics juce::juce_data_structures
  PUBLIC juce::juce_recommended_config_flags)
target_compile_definitions(torvane_juce_base PUBLIC ${torvane_juce_definitions})
target_include_directories(torvane_juce_base INTERFACE $<TARGET_PROPERTY:torvane_juce_base,INCLUDE_DIRECTORIES>)
target_compile_definitions(torvane_juce_base INTERFACE $<TARGET_PROPERTY:torvane_juce_base,COMPILE_DEFINITIONS>)
set_target_properties(torvane_juce_base PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The engine's own code, compiled once: its objects go into the plug-in's shared code and, with
# the modules above, into the engine library that the engine tests and benchmarks link.
# It sees the modules' headers and settings without waiting for their compiled library, which
# a plug-in build never needs.
add_library(torvane_engine_objects OBJECT ${torvane_engine_sources})
target_include_directories(torvane_engine_objects PRIVATE
  ${PROJECT_SOURCE_DIR} $<TARGET_PROPERTY:torvane_juce_base,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(torvane_engine_objects PRIVATE
  $<TARGET_PROPERTY:torvane_juce_base,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_options(torvane_engine_objects PRIVATE
  $<TARGET_PROPERTY:juce::juce_recommended_config_flags,INTERFACE_COMPILE_OPTIONS>)
target_compile_options(torvane_engine_objects PRIVATE ${torvane_warning_flags})
set_target_properties(torvane_engine_objects PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  VISIBILITY_INLINES_HIDDEN ON
  CXX_VISIBILITY_PRESET hidden)

add_library(torvane_engine STATIC $<TARGET_OBJECTS:torvane_engine_objects>)
target_include_directories(torvane_engine PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(torvane_engine PUBLIC torvane_juce_base)

target_sources(Torvane PRIVATE ${torvane_sources} $<TARGET_OBJECTS:torvane_engine_objects>)

file(GLOB torvane_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.png)
if(torvane_resources)
  juce_add_binary_data(TorvaneResources SOURCES ${torvane_resources})
  set_target_properties(TorvaneResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(Torvane PRIVATE TorvaneResources)
endif()

# The factory presets: state files as the renderer's --save-state writes them, compiled in.
file(GLOB torvane_presets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/presets/*.xml)
juce_add_binary_data(TorvanePresets HEADER_NAME PresetData.h NAMESPACE PresetData SOURCES ${torvane_presets})
# The framework encodes the files again only when their list changes: an edited file must too.
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TorvanePresets/JuceLibraryCode/BinaryData1.cpp
                   APPEND DEPENDS ${torvane_presets})
set_target_properties(TorvanePresets PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Torvane PRIVATE TorvanePresets)

target_include_directories(Torvane PUBLIC ${PROJECT_SOURCE_DIR})

# Debian's framework defaults the LV2 URI to the bare product name: define it here.
target_compile_definitions(Torvane PUBLIC
  JucePlugin_LV2URI="${TORVANE_LV2_URI}"
  JUCE_VST3_CAN_REPLACE_VST2=0
  ${torvane_juce_definitions})
# The Standalone plays through JACK as well as ALSA, as Linux musicians expect; the framework
# loads the JACK library when it runs, so nothing links against it.
target_compile_definitions(Torvane PRIVATE JUCE_JACK=1)

target_link_libraries(Torvane
  PRIVATE
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_dsp
    juce::juce_gui_basics
  PUBLIC
    juce::juce_recommended_config_flags)

# Debian strips the codec sources that JUCE bundles: link the system's.
if(UNIX AND NOT APPLE)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TORVANE_CODECS REQUIRED IMPORTED_TARGET zlib flac vorbis vorbisenc vorbisfile ogg)
  target_link_libraries(Torvane PUBLIC PkgConfig::TORVANE_CODECS)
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

set_source_files_properties(${torvane_sources} PROPERTIES COMPILE_OPTIONS "${torvane_warning_flags}")

# Tests, benchmarks and tools link the shared code and see what its sources see, without
# compiling the framework again.
function(torvane_link_shared_code target)
  target_link_libraries(${target} PRIVATE Torvane)
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Torvane,INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Torvane,COMPILE_DEFINITIONS>)
  target_compile_options(${target} PRIVATE ${torvane_warning_flags})
endfunction()

# The engine's tests and benchmarks: the engine library alone, no GUI module, no plug-in code.
function(torvane_link_engine target)
  target_link_libraries(${target} PRIVATE torvane_engine)
  target_compile_options(${target} PRIVATE ${torvane_warning_flags})
endfunction()
