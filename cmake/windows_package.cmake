# The packages of quorvel.exe for Windows users: a Windows Installer package made with
# Debian's wixl from dist/windows/quorvel.wxs.in, and a zip to unpack anywhere. Both hold
# the program with README.txt and LICENSE.txt (the repository's README.md and LICENSE).
# The version, the publisher and the icon come from CMakeLists.txt.

find_program(QUORVEL_WIXL wixl)

# quorvel_windows_package(<target> [ALL] VERSION <version> EXE <executable target>)
#   adds <target>, which writes quorvel-<version>-x64.msi and quorvel-<version>-x64.zip
#   into the current binary directory (with ALL, as part of every build); the zip unpacks
#   into a folder "Quorvel".
function(quorvel_windows_package target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ALL" "VERSION;EXE" "")
    set(all)
    if(arg_ALL)
        set(all ALL)
    endif()
    # A build tree without wixl still configures; only building the packages fails.
    if(NOT QUORVEL_WIXL)
        add_custom_target(${target} ${all}
            COMMAND ${CMAKE_COMMAND} -E echo "wixl is missing (Debian package wixl)"
            COMMAND ${CMAKE_COMMAND} -E false)
        return()
    endif()
    set(name quorvel-${arg_VERSION}-x64)
    set(stage ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(msi ${CMAKE_CURRENT_BINARY_DIR}/${name}.msi)
    set(zip ${CMAKE_CURRENT_BINARY_DIR}/${name}.zip)

    set(QUORVEL_PACKAGE_VERSION ${arg_VERSION})
    set(QUORVEL_PACKAGE_FILES ${name}/Quorvel)
    set(QUORVEL_PACKAGE_ICON ${name}/quorvel.ico)
    configure_file(${PROJECT_SOURCE_DIR}/dist/windows/quorvel.wxs.in ${stage}.wxs @ONLY)
    set(icon ${PROJECT_SOURCE_DIR}/dist/icons/quorvel.ico)

    add_custom_command(OUTPUT ${msi} ${zip}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${msi} ${zip}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/Quorvel
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${arg_EXE}> ${stage}/Quorvel/quorvel.exe
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md
            ${stage}/Quorvel/README.txt
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE
            ${stage}/Quorvel/LICENSE.txt
        COMMAND ${CMAKE_COMMAND} -E copy ${icon} ${stage}/quorvel.ico
        COMMAND ${QUORVEL_WIXL} --arch x64 --output ${msi} ${stage}.wxs
        COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
            ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Quorvel
        DEPENDS ${arg_EXE} ${stage}.wxs ${PROJECT_SOURCE_DIR}/README.md
            ${PROJECT_SOURCE_DIR}/LICENSE ${icon}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        COMMENT "Packing ${name}.msi and ${name}.zip"
        VERBATIM)
    add_custom_target(${target} ${all} DEPENDS ${msi} ${zip})
endfunction()
