# The few kinds of target that the project has. Each takes every source file in its folder.

# One precompiled header, built once and shared by the targets that have windows. It holds no more than
# they all include, and the other targets go without: loading it takes longer than parsing their headers.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/Precompiled.cpp" CONTENT "")
add_library(qelo_precompiled OBJECT "${PROJECT_BINARY_DIR}/Precompiled.cpp")
target_link_libraries(qelo_precompiled PRIVATE juce qelo_warnings)
target_precompile_headers(qelo_precompiled PRIVATE <juce_gui_basics/juce_gui_basics.h>)

function(qelo_precompile_windows)
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM qelo_precompiled)
    endforeach()
endfunction()

function(qelo_add_sources target folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
    target_sources(${target} PRIVATE ${sources})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PRIVATE juce qelo_warnings)
endfunction()

# qelo_library(folder [folders it may include...]) makes the library qelo_<folder> of src/<folder>.
function(qelo_library name)
    add_library(qelo_${name} STATIC)
    qelo_add_sources(qelo_${name} "${PROJECT_SOURCE_DIR}/src/${name}")
    list(TRANSFORM ARGN PREPEND qelo_)
    target_link_libraries(qelo_${name} PUBLIC juce ${ARGN})
endfunction()

# qelo_program(name folder [libraries...])
function(qelo_program name folder)
    add_executable(${name})
    qelo_add_sources(${name} "${folder}")
    target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
