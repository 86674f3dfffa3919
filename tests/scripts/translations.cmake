# Every text of the window has an English translation that keeps its placeholders and marks.
add_test(NAME translations_complete
    COMMAND ${CMAKE_COMMAND} -DLUPDATE=$<TARGET_FILE:Qt6::lupdate>
            -DCHECKER=$<TARGET_FILE:check_translations> -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -DWORK_DIR=${CMAKE_BINARY_DIR}/translations-check "-DTS_FILES=${KARTOPLAN_TS_FILES}"
            "-DFOLDERS=${KARTOPLAN_TRANSLATED_FOLDERS}" "-DOPTIONS=${KARTOPLAN_LUPDATE_OPTIONS}"
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckTranslations.cmake)

# The check itself finds each kind of fault in a small file of faulty translations.
add_test(NAME translations_check_finds_faults
    COMMAND ${CMAKE_COMMAND} -DCHECKER=$<TARGET_FILE:check_translations>
            -DFIXTURE=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/faulty.ts
            -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/faulty.expected
            -P ${CMAKE_SOURCE_DIR}/cmake/CompareCheckOutput.cmake)
