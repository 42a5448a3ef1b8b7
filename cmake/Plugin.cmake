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

# Sources of the shared plug-in code (listed explicitly).
include(${CMAKE_SOURCE_DIR}/cmake/PluginSources.cmake)
target_sources(WenderPlugin PRIVATE ${WENDER_PLUGIN_SOURCES})
target_include_directories(WenderPlugin PUBLIC ${CMAKE_SOURCE_DIR}/source)

target_compile_definitions(WenderPlugin
    PUBLIC
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        "JucePlugin_LV2URI=\"${WENDER_LV2_URI}\""
        "kVstVersionString=\"VST 3.8.0\"")

target_link_libraries(WenderPlugin
    PRIVATE
        wender_warnings
    PUBLIC
        wender_engine
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_recommended_config_flags)

# The editor look: finish, palette, fonts, drawing kit and brand images.
include(${CMAKE_SOURCE_DIR}/cmake/UiSources.cmake)
target_sources(WenderPlugin PRIVATE ${WENDER_UI_SOURCES})
target_link_libraries(WenderPlugin PRIVATE WenderBinaryData)
