# Builds the JUCE modules once into static libraries of their own.
#
# corvane_juce_core holds the modules the core may use; corvane_juce_gui holds
# those plus the interface and device modules. Each module is one translation
# unit, compiled with JUCE's own warnings left alone.

set(CORVANE_JUCE_DEFINITIONS
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_STANDALONE_APPLICATION=1
    JUCE_LOG_ASSERTIONS=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1)

function(corvane_add_juce_library target)
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE ${ARGN}
        PUBLIC juce::juce_recommended_config_flags PkgConfig::FLAC Threads::Threads)
    target_compile_definitions(${target} PUBLIC ${CORVANE_JUCE_DEFINITIONS})
    # Hand the modules' include paths and definitions to whoever links us,
    # without handing on their sources.
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    target_compile_options(${target} PRIVATE -w)
endfunction()

corvane_add_juce_library(corvane_juce_core
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_audio_basics
    juce::juce_audio_formats)

# Only the application, its interface tests and benchmarks use it.
if(CORVANE_BUILD_APP)
    corvane_add_juce_library(corvane_juce_gui
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_devices)
    target_link_libraries(corvane_juce_gui PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# Gives a target JUCE's headers and settings from a JUCE library without
# linking it.
function(corvane_use_juce_headers target juce_library)
    target_include_directories(${target} PUBLIC
        $<TARGET_PROPERTY:${juce_library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PUBLIC
        $<TARGET_PROPERTY:${juce_library},INTERFACE_COMPILE_DEFINITIONS>)
endfunction()

function(corvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
