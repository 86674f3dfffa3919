# What an installed program brings besides its files: the manual pages, made from the programs'
# own --help so they always match it, the systemd units of the headless host, and the packages
# (cpack -G DEB, cpack -G TGZ).
find_program(KARTOPLAN_HELP2MAN help2man REQUIRED)
foreach(program kartoplan kartoplan-host)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        # The desktop program answers --help without a display; a sanitized build's leak report
        # must not end up in the page. The pages are English whatever the builder's language or
        # stored setting.
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                LANGUAGE=en XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/man
                SOURCE_DATE_EPOCH=${KARTOPLAN_RELEASE_EPOCH}
                ${KARTOPLAN_HELP2MAN} --no-info --no-discard-stderr
                --include=${CMAKE_SOURCE_DIR}/packaging/man/${program}.h2m
                --output=${page} $<TARGET_FILE:${program}>
        COMMAND gzip -n -9 -f ${page}
        DEPENDS ${program} ${CMAKE_SOURCE_DIR}/packaging/man/${program}.h2m ${KARTOPLAN_QM_FILES}
        VERBATIM)
    list(APPEND manual_pages ${page}.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The units name the program by the prefix it is installed under, known only at install time
# (a package installs under /usr whatever the build was configured with).
install(CODE "
    include(\"${CMAKE_SOURCE_DIR}/cmake/HostUnits.cmake\")
    kartoplan_configure_host_units(\"${CMAKE_SOURCE_DIR}\"
        \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" \"${CMAKE_BINARY_DIR}/packaging\")
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/kartoplan-host.service
              ${CMAKE_BINARY_DIR}/packaging/kartoplan-host@.service
        DESTINATION lib/systemd/system)

# Debian wants the licence and a changelog with every package.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog
               @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -n -9 -k -f ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kartoplan)

set(CPACK_PACKAGE_NAME kartoplan)
set(CPACK_PACKAGE_VENDOR Kartoplan)
set(CPACK_PACKAGE_CONTACT "Kartoplan <${KARTOPLAN_MAIL_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "planning board for tactical team sessions")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop planning board for a small team that prepares its tactics for a
team-based tactical shooter, and a headless session host with its systemd
units.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KARTOPLAN_WEB_ADDRESS})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time beside the libraries it links: the image plugins for WebP
# imports, the MIME database for its file types.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, shared-mime-info")
# systemd learns of the units when the package comes and goes; no session starts by itself.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/maintainer/postinst
    ${CMAKE_SOURCE_DIR}/packaging/maintainer/prerm ${CMAKE_SOURCE_DIR}/packaging/maintainer/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
