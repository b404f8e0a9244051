# What `cmake --install` puts in a folder and CPack packs: both programs side by side, since the workstation
# starts its worker from its own folder, the instrument to try things on in VST3/, and the documents. Nothing
# in it names a path of the build machine, so the folder runs wherever it is unpacked. The other bundles of
# tests/rig exist only for the tests and stay out.

if(WIN32)
    set(qelo_bundle_system x86_64-win)
else()
    set(qelo_bundle_system ${CMAKE_SYSTEM_PROCESSOR}-linux)
endif()

install(TARGETS QeloZevurav QeloZevuravPluginWorker RUNTIME DESTINATION .)
install(TARGETS rig_organ LIBRARY DESTINATION "VST3/QELO Glass Organ.vst3/Contents/${qelo_bundle_system}")
install(FILES README.md DESTINATION .)
install(FILES docs/user-guide.md docs/screenshot.png DESTINATION docs)

if(WIN32)
    # The compiler's run-time, and any DLL that the programs need from the folders of CMAKE_PREFIX_PATH
    # (libsoxr's, when it is not static).
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
    include(InstallRequiredSystemLibraries)
    set(qelo_dll_folders "")
    foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
        string(APPEND qelo_dll_folders " \"${prefix}/bin\" \"${prefix}\"")
    endforeach()
    install(CODE "
        file(GET_RUNTIME_DEPENDENCIES
            EXECUTABLES \"$<TARGET_FILE:QeloZevurav>\" \"$<TARGET_FILE:QeloZevuravPluginWorker>\"
            RESOLVED_DEPENDENCIES_VAR found
            PRE_EXCLUDE_REGEXES \"^api-ms-\" \"^ext-ms-\"
            POST_EXCLUDE_REGEXES \"[Ss]ystem32\" \"[Ww]in[Ss]x[Ss]\"
            DIRECTORIES ${qelo_dll_folders})
        file(INSTALL \${found} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")")
endif()

set(CPACK_PACKAGE_NAME QeloZerorav)
set(CPACK_PACKAGE_VENDOR "QELO ZERORAV")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A multisample workstation")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME Windows-x64)
else()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_SYSTEM_NAME Linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
