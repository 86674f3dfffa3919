# Desktop integration for Linux: the launcher entry, the AppStream metainfo and the hicolor
# icons, plus the addresses that the help window and the metainfo share.
set(KARTOPLAN_APP_ID org.kartoplan.Kartoplan)
set(KARTOPLAN_WEB_ADDRESS "https://kartoplan.example.org")
set(KARTOPLAN_MAIL_ADDRESS "kontakt@kartoplan.example.org")
set(KARTOPLAN_RELEASE_DATE "2026-12-20")
set(KARTOPLAN_RELEASE_EPOCH 1797724800)  # the same day, for the manual pages' date

# An installed program finds its data relative to its own folder first, so that a tree
# installed under another prefix than the configured one still works.
file(RELATIVE_PATH data_from_bindir ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/kartoplan)
target_compile_definitions(kartoplan_app PUBLIC
    KARTOPLAN_DATA_DIR_FROM_BINDIR="${data_from_bindir}"
    KARTOPLAN_WEB_ADDRESS="${KARTOPLAN_WEB_ADDRESS}"
    KARTOPLAN_MAIL_ADDRESS="${KARTOPLAN_MAIL_ADDRESS}")

set(KARTOPLAN_DESKTOP_FILE ${CMAKE_SOURCE_DIR}/data/desktop/${KARTOPLAN_APP_ID}.desktop)
set(KARTOPLAN_METAINFO_FILE ${CMAKE_BINARY_DIR}/desktop/${KARTOPLAN_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/${KARTOPLAN_APP_ID}.metainfo.xml.in
               ${KARTOPLAN_METAINFO_FILE} @ONLY)

set(KARTOPLAN_MIME_FILE ${CMAKE_SOURCE_DIR}/data/desktop/${KARTOPLAN_APP_ID}.mime.xml)

install(FILES ${KARTOPLAN_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KARTOPLAN_MIME_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${KARTOPLAN_APP_ID}.xml)
install(FILES ${KARTOPLAN_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
