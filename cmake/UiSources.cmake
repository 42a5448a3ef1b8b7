# Editor look: finish, palette, fonts, look-and-feel, drawing kit and the controls
# built on them. Listed once here; the plug-in, the UI tests and the tools share the list.
set(WENDER_UI_SOURCES
    ${CMAKE_SOURCE_DIR}/source/ui/look/Finish.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/Logos.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/Palette.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/Fonts.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/LookAndFeel.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/LayerCache.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/Grain.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/Surfaces.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/Engraving.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/look/Patching.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/controls/WenderBadge.cpp
)

# The four brand images, made by tools/brand and committed.
if(NOT TARGET WenderBinaryData)
    juce_add_binary_data(WenderBinaryData
        HEADER_NAME BinaryData.h
        NAMESPACE BinaryData
        SOURCES
            ${CMAKE_SOURCE_DIR}/resources/BrandLogo.png
            ${CMAKE_SOURCE_DIR}/resources/BrandLogoDark.png
            ${CMAKE_SOURCE_DIR}/resources/BrandMark.png
            ${CMAKE_SOURCE_DIR}/resources/BrandMarkDark.png)
    set_target_properties(WenderBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

# The UI sources with the JUCE GUI modules compiled once, for the UI tests and the
# tools (the plug-in compiles the same sources itself).
if(NOT TARGET wender_ui_kit)
    add_library(wender_ui_kit STATIC ${WENDER_UI_SOURCES})
    target_include_directories(wender_ui_kit PUBLIC ${CMAKE_SOURCE_DIR}/source)
    target_compile_definitions(wender_ui_kit
        PUBLIC
            JUCE_USE_CURL=0
            JUCE_WEB_BROWSER=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_MODAL_LOOPS_PERMITTED=1)
    target_link_libraries(wender_ui_kit
        PRIVATE
            wender_warnings
            juce::juce_gui_basics
        PUBLIC
            WenderBinaryData
            juce::juce_recommended_config_flags)
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        # Debian's JUCE decodes images with the system's libpng and libjpeg.
        target_link_libraries(wender_ui_kit PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
    target_compile_definitions(wender_ui_kit
        INTERFACE $<TARGET_PROPERTY:wender_ui_kit,COMPILE_DEFINITIONS>)
    target_include_directories(wender_ui_kit
        INTERFACE $<TARGET_PROPERTY:wender_ui_kit,INCLUDE_DIRECTORIES>)
    set_target_properties(wender_ui_kit PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endif()
