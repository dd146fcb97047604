# What `cmake --install` puts under its prefix, and the Debian package made from it.
# Every destination is relative to the prefix, so any prefix (or DESTDIR) works.
include(GNUInstallDirs)

set(dist ${PROJECT_SOURCE_DIR}/dist)
set(QUORVEL_APPSTREAM_ID org.quorvel.Quorvel)

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The mark of an installed copy, which then never keeps settings beside itself
# (platform/settings_path.h finds it from the executable's directory).
file(WRITE ${CMAKE_BINARY_DIR}/installed
    "Quorvel installed here keeps each user's settings in ~/.config/quorvel.\n")
install(FILES ${CMAKE_BINARY_DIR}/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)
# A stripped install (the package's, `cmake --install --strip`) also drops the sections
# the program never reads, which a plain strip keeps: the compilers' .comment and the
# bare .note, as Debian's own packaging does (lintian: binary-has-unneeded-section).
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
            --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quorvel>\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
# The menu entry shows the window (of the running copy, or of one it starts); the link
# entry, kept out of the menu, takes ssh:// and telnet:// links (xdg-open, browsers) without
# bringing the window up; the autostart entry starts Quorvel as its options say. The last
# is not installed as the system's autostart for every user: each user who wants it copies
# it into ~/.config/autostart.
install(FILES ${dist}/quorvel.desktop ${dist}/quorvel-link.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist}/autostart/quorvel.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel/autostart)
install(FILES ${dist}/${QUORVEL_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/icons/quorvel.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${dist}/icons/quorvel-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME quorvel.png)
endforeach()

# Debian wants the manual page and the changelog compressed; gzip -n keeps the files the
# same from build to build.
set(compressed)
foreach(file quorvel.1 changelog)
    set(gz ${CMAKE_BINARY_DIR}/${file}.gz)
    add_custom_command(OUTPUT ${gz} COMMAND gzip -9 -n -c ${dist}/${file} > ${gz}
        DEPENDS ${dist}/${file} VERBATIM)
    list(APPEND compressed ${gz})
endforeach()
add_custom_target(quorvel_compressed_docs DEPENDS ${compressed})
# Built with the program, so installing after `--target quorvel` finds them.
add_dependencies(quorvel quorvel_compressed_docs)
install(FILES ${CMAKE_BINARY_DIR}/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "opens PuTTY's saved sessions from the tray")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(QUORVEL_PACKAGE_MAINTAINER "The Quorvel developers <developers@quorvel.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded with dlopen when the keyring is first used (platform/posix/keyring.cpp), so
# dpkg-shlibdeps, which reads what the program links, does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsecret-1-0 (>= 0.18)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS putty)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_QUORVEL_DIST_DIR ${dist})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_files.cmake)
# The extended description, below the summary's synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvel lists PuTTY's saved sessions in a narrow window and in a tray
menu and opens them in PuTTY, with a stored user name and an encrypted stored
password or through a login dialog. It starts PuTTY for a typed address,
copies, renames, deletes and exports sessions, and comes back with Super+Q.")
include(CPack)
