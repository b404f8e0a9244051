# Compiles the JUCE modules into one static library, `juce`. JUCE's own CMake functions are not used:
# they need a helper program that the unpacked sources cannot provide, and nothing here requires it.
set(QELO_JUCE_MODULES_DIR "${QELO_JUCE_DIR}/modules")
if(NOT EXISTS "${QELO_JUCE_MODULES_DIR}/juce_core/juce_core.h")
    message(FATAL_ERROR "No JUCE in ${QELO_JUCE_DIR}. Run scripts/setup, or set QELO_JUCE_DIR to a JUCE 8 tree.")
endif()

set(modules core events data_structures graphics gui_basics gui_extra
    audio_basics audio_devices audio_formats audio_processors audio_utils dsp cryptography)

if(QELO_JUCE_MODULES) # For a build that needs only a few.
    set(modules ${QELO_JUCE_MODULES})
endif()

# Later JUCE 8 releases keep the window-free half of plug-in hosting in a module of its own.
if(audio_processors IN_LIST modules AND EXISTS "${QELO_JUCE_MODULES_DIR}/juce_audio_processors_headless")
    list(APPEND modules audio_processors_headless)
endif()

add_library(juce STATIC)
target_include_directories(juce SYSTEM PUBLIC "${QELO_JUCE_MODULES_DIR}")

foreach(module IN LISTS modules)
    set(folder "${QELO_JUCE_MODULES_DIR}/juce_${module}")
    file(GLOB sources "${folder}/juce_${module}*.cpp" "${folder}/juce_${module}*.c")
    target_sources(juce PRIVATE ${sources})
    target_compile_definitions(juce PUBLIC JUCE_MODULE_AVAILABLE_juce_${module}=1)
    if(EXISTS "${folder}/format_types/VST3_SDK")
        target_include_directories(juce SYSTEM PUBLIC "${folder}/format_types/VST3_SDK")
    endif()
endforeach()

target_compile_definitions(juce PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_MODAL_LOOPS_PERMITTED=1) # Tests pump the message loop; the program never runs a modal one.

if(WIN32)
    # The codecs are the ones bundled with JUCE.
    target_link_libraries(juce PUBLIC
        advapi32 comctl32 comdlg32 crypt32 d2d1 d3d11 dbghelp dcomp dwmapi dwrite dxgi dxguid gdi32 imm32
        ole32 oleaut32 rpcrt4 shell32 shlwapi user32 uuid version vfw32 wininet winmm ws2_32)
else()
    find_package(PkgConfig REQUIRED)
    find_package(Threads REQUIRED)
    pkg_check_modules(JUCE_SYSTEM REQUIRED IMPORTED_TARGET
        alsa freetype2 fontconfig libcurl libpng libjpeg flac vorbis vorbisfile vorbisenc ogg zlib)
    target_link_libraries(juce PUBLIC PkgConfig::JUCE_SYSTEM Threads::Threads ${CMAKE_DL_LIBS})
    target_compile_definitions(juce PUBLIC JUCE_JACK=1)
    target_compile_options(juce PRIVATE -w)
    if(QELO_SANITIZE MATCHES "undefined")
        # Undefined-behaviour checks are for our code; JUCE's text shaping alone would double the build.
        target_compile_options(juce PRIVATE -fno-sanitize=undefined,float-cast-overflow)
    endif()
endif()
