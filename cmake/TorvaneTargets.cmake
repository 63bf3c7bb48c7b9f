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

file(GLOB_RECURSE torvane_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/processor/*.cpp
  ${PROJECT_SOURCE_DIR}/modulation/*.cpp
  ${PROJECT_SOURCE_DIR}/editor/*.cpp
  ${PROJECT_SOURCE_DIR}/lookandfeel/*.cpp)
target_sources(Torvane PRIVATE ${torvane_sources})

file(GLOB torvane_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.png)
if(torvane_resources)
  juce_add_binary_data(TorvaneResources SOURCES ${torvane_resources})
  set_target_properties(TorvaneResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(Torvane PRIVATE TorvaneResources)
endif()

target_include_directories(Torvane PUBLIC ${PROJECT_SOURCE_DIR})

# Debian's framework defaults the LV2 URI to the bare product name: define it here.
target_compile_definitions(Torvane PUBLIC
  JucePlugin_LV2URI="${TORVANE_LV2_URI}"
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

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

# The project's own code compiles with warnings as errors; the framework's sources do not.
set(torvane_warning_flags -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                          -Wunused -Woverloaded-virtual -Werror)
set_source_files_properties(${torvane_sources} PROPERTIES COMPILE_OPTIONS "${torvane_warning_flags}")

# Tests, benchmarks and tools link the shared code and see what its sources see, without
# compiling the framework again.
function(torvane_link_shared_code target)
  target_link_libraries(${target} PRIVATE Torvane)
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Torvane,INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Torvane,COMPILE_DEFINITIONS>)
  target_compile_options(${target} PRIVATE ${torvane_warning_flags})
endfunction()
