# Language level, optimisation, sanitizers, warnings and where the results land.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "$<1:${PROJECT_BINARY_DIR}/bin>")

# The test plug-ins link the same JUCE library as the programs. Hidden symbols keep the copies apart.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

add_library(qelo_warnings INTERFACE)

if(MSVC)
    add_compile_options(/utf-8 /bigobj /permissive- /Zc:__cplusplus)
    add_compile_definitions(NOMINMAX _CRT_SECURE_NO_WARNINGS)
    target_compile_options(qelo_warnings INTERFACE /W3 /WX)
    return()
endif()

foreach(language C CXX)
    set(CMAKE_${language}_FLAGS_RELEASE "-O2 -g1 -DNDEBUG")
    # "Checked" is the sanitizers' build type: fast enough to run everything, with readable stacks.
    set(CMAKE_${language}_FLAGS_CHECKED "-O1 -g1 -DNDEBUG -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS")
endforeach()

target_compile_options(qelo_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers -Werror)

if(QELO_SANITIZE)
    add_compile_options(-fsanitize=${QELO_SANITIZE})
    add_link_options(-fsanitize=${QELO_SANITIZE})
endif()

find_program(QELO_MOLD mold)
if(QELO_MOLD AND NOT WIN32)
    add_link_options(-fuse-ld=mold)
endif()
