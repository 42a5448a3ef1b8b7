# Editor look: finish, palette, fonts, look-and-feel, drawing kit, and the controls
# and views built on them. Compiled once, in the plug-in's library.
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
    ${CMAKE_SOURCE_DIR}/source/ui/views/GateMeter.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/views/GateMeterFace.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/views/MouthView.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/views/MouthHead.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/views/VowelChart.cpp
    ${CMAKE_SOURCE_DIR}/source/ui/views/Phosphor.cpp
)
