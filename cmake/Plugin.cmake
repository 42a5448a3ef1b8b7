# The plug-in in its three formats. The codes below fix the VST3 class ids that
# saved host sessions refer to: never change them.
set(WENDER_LV2_URI "https://thewender.audio/plugins/the-wender")

juce_add_plugin(WenderPlugin
    PRODUCT_NAME "The Wender"
    COMPANY_NAME "The Wender"
    COMPANY_WEBSITE "https://thewender.audio"
    VERSION 1.0.0
    PLUGIN_MANUFACTURER_CODE Wndr
    PLUGIN_CODE Wndh
    FORMATS VST3 LV2 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx "Pitch Shift"
    LV2URI "${WENDER_LV2_URI}"
    COPY_PLUGIN_AFTER_BUILD FALSE)

# WenderPlugin is the one library that holds the plug-in, its editor code and JUCE:
# each JUCE module is compiled here once, and the format wrappers, tools, tests and
# benchmarks link it (through wender_plugin below) instead of compiling JUCE again.
include(${CMAKE_SOURCE_DIR}/cmake/PluginSources.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/UiSources.cmake)
target_sources(WenderPlugin PRIVATE ${WENDER_PLUGIN_SOURCES} ${WENDER_UI_SOURCES})
target_include_directories(WenderPlugin PUBLIC ${CMAKE_SOURCE_DIR}/source)

# Our warnings on our own sources only; JUCE's module sources in the same target
# compile without them, and JUCE's headers are system headers.
set_source_files_properties(${WENDER_PLUGIN_SOURCES} ${WENDER_UI_SOURCES}
    PROPERTIES COMPILE_OPTIONS "${WENDER_WARNING_FLAGS}")

# The stage's field shading has an eight-lane version, picked at run time on processors
# with AVX2.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Without the precompiled header: no shared header's inline code may be built for AVX2.
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/source/ui/render/StageRenderWide.cpp APPEND PROPERTY COMPILE_OPTIONS -mavx2)
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/source/ui/render/StageRenderWide.cpp PROPERTY SKIP_PRECOMPILE_HEADERS ON)
endif()
target_include_directories(WenderPlugin SYSTEM PUBLIC ${JUCE_MODULES_DIR})

# JUCE's modules that no audio or drawing hot path runs through compile at -O1: half the time
# of -O3 for code that only sets up windows, devices, files and plug-in formats.
foreach(module gui_basics gui_extra audio_processors audio_devices audio_utils audio_formats
               data_structures events)
    set_source_files_properties(${JUCE_MODULES_DIR}/juce_${module}/juce_${module}.cpp
        PROPERTIES COMPILE_OPTIONS -O1)
endforeach()
set_source_files_properties(${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp
    PROPERTIES COMPILE_OPTIONS -O1)

# Our own sources share one precompiled JUCE header; JUCE's module sources must not see it.
target_precompile_headers(WenderPlugin PRIVATE <juce_audio_processors/juce_audio_processors.h>)
file(GLOB juce_module_sources ${JUCE_MODULES_DIR}/*/juce_*.cpp)
set_source_files_properties(${juce_module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# The hosting formats are on so that the host tests can load the built bundles with
# the same JUCE; the wrappers include the VST3 SDK's sources only once either way.
target_compile_definitions(WenderPlugin
    PUBLIC
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        "JucePlugin_LV2URI=\"${WENDER_LV2_URI}\""
        "kVstVersionString=\"VST 3.8.0\"")

# The brand images, made by tools/brand and committed.
juce_add_binary_data(WenderBinaryData
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES
        ${CMAKE_SOURCE_DIR}/resources/BrandLogo.png
        ${CMAKE_SOURCE_DIR}/resources/BrandLogoDark.png
        ${CMAKE_SOURCE_DIR}/resources/BrandMark.png
        ${CMAKE_SOURCE_DIR}/resources/BrandMarkDark.png)
set_target_properties(WenderBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)

target_link_libraries(WenderPlugin
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_extra
    PUBLIC
        wender_engine
        WenderBinaryData
        juce::juce_recommended_config_flags)
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    # Debian's JUCE decodes images with the system's libpng and libjpeg.
    target_link_libraries(WenderPlugin PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# A module shows the host its entry points and nothing else: exported engine and library
# symbols could bind to another plug-in's, and a library the host keeps loaded that binds to
# one of ours keeps the plug-in loaded after the host lets it go.
target_link_options(WenderPlugin_VST3 PRIVATE "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/Vst3Exports.map")
target_link_options(WenderPlugin_LV2 PRIVATE "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/Lv2Exports.map")

# JUCE links the plug-in modules with --no-undefined, but a sanitizer's runtime is linked only into
# executables and reaches a module from the host that loads it: let the modules leave it undefined.
if(WENDER_SANITIZE OR WENDER_TSAN OR WENDER_FUZZ)
    foreach(format VST3 LV2)
        target_link_options(WenderPlugin_${format} PRIVATE -Wl,-z,undefs)
    endforeach()
endif()

# JUCE writes the LV2 bundle's Turtle files after linking; this runs after that.
add_custom_command(TARGET WenderPlugin_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-Dbundle=$<GENEX_EVAL:$<TARGET_PROPERTY:WenderPlugin_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
            -P "${CMAKE_SOURCE_DIR}/cmake/FixLv2Metadata.cmake"
    VERBATIM)

# What tools, tests and benchmarks link: the library with JUCE's definitions and
# headers, as the module sources inside it were compiled.
add_library(wender_plugin INTERFACE)
target_link_libraries(wender_plugin INTERFACE WenderPlugin)
target_compile_definitions(wender_plugin INTERFACE
    $<FILTER:$<TARGET_GENEX_EVAL:WenderPlugin,$<TARGET_PROPERTY:WenderPlugin,COMPILE_DEFINITIONS>>,EXCLUDE,JucePlugin_Build_|JUCE_SHARED_CODE>)
target_include_directories(wender_plugin SYSTEM INTERFACE
    ${JUCE_MODULES_DIR}
    $<TARGET_PROPERTY:WenderPlugin,JUCE_GENERATED_SOURCES_DIRECTORY>)
