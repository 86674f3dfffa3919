# The window's texts are German in the code; translations/kartoplan_<lang>.ts holds the other
# languages. The build turns them into .qm files in translations/ beside the program (and the
# installed data folder); `cmake --build build --target update_translations` takes new texts
# from the code into the .ts files, where they wait as unfinished until translated.

set(KARTOPLAN_TS_FILES ${CMAKE_SOURCE_DIR}/translations/kartoplan_en.ts)
# The folders whose texts the desktop program shows: the core's LocalText and the Qt code's
# tr(). The headless host's own lines stay English and are not taken.
set(KARTOPLAN_TRANSLATED_FOLDERS app chat files language logtrace map pictures platform protocol session)
set(KARTOPLAN_LUPDATE_OPTIONS -I ${CMAKE_SOURCE_DIR} -tr-function-alias translate+=LocalText,QT_TRANSLATE_NOOP+=LOCAL_TEXT_NOOP
    -locations none
    -source-language de_DE -no-obsolete -silent)

set_source_files_properties(${KARTOPLAN_TS_FILES} PROPERTIES
    OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)
qt6_add_lrelease(kartoplan TS_FILES ${KARTOPLAN_TS_FILES} OPTIONS -silent
    QM_FILES_OUTPUT_VARIABLE KARTOPLAN_QM_FILES)
install(FILES ${KARTOPLAN_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/kartoplan/translations)

list(TRANSFORM KARTOPLAN_TRANSLATED_FOLDERS PREPEND ${CMAKE_SOURCE_DIR}/
     OUTPUT_VARIABLE translated_paths)
add_custom_target(update_translations
    COMMAND Qt6::lupdate ${KARTOPLAN_LUPDATE_OPTIONS} ${translated_paths}
            -ts ${KARTOPLAN_TS_FILES}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Taking the window's texts into the translations"
    VERBATIM)
