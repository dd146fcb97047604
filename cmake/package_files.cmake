# Run by CPack once the install rules have filled its staging directory: the files that
# belong to the Debian package alone, not to an install into a prefix.
set(overrides
    ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_QUORVEL_DIST_DIR}/debian/lintian-overrides ${overrides}/quorvel)
