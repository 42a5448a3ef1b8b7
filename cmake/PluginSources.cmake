set(WENDER_PLUGIN_SOURCES
    ${CMAKE_SOURCE_DIR}/source/ParameterIds.cpp
    ${CMAKE_SOURCE_DIR}/source/ParameterLayout.cpp
    ${CMAKE_SOURCE_DIR}/source/ProcessorState.cpp
    ${CMAKE_SOURCE_DIR}/source/WenderProcessor.cpp
    ${CMAKE_SOURCE_DIR}/source/presets/FactoryPresets.cpp
)
