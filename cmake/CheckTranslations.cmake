# Takes the texts of the code into a copy of each committed .ts file, as update_translations
# would, and runs the completeness check on the copy: a text added to the code without its
# translation fails here as well as one whose translation lost a placeholder or a mark.
#   cmake -DLUPDATE=... -DCHECKER=... -DSOURCE_DIR=... -DWORK_DIR=... "-DTS_FILES=a;b"
#         "-DFOLDERS=app;chat" "-DOPTIONS=..." -P CheckTranslations.cmake
file(MAKE_DIRECTORY ${WORK_DIR})
set(copies "")
foreach(ts IN LISTS TS_FILES)
    get_filename_component(name ${ts} NAME)
    configure_file(${ts} ${WORK_DIR}/${name} COPYONLY)
    list(APPEND copies ${WORK_DIR}/${name})
endforeach()
execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${FOLDERS} -ts ${copies}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE updated ERROR_VARIABLE update_errors)
if(NOT updated EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${update_errors}")
endif()
execute_process(COMMAND ${CHECKER} ${copies} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
    message(FATAL_ERROR "The translations are not complete; take the texts with "
                        "`cmake --build build --target update_translations` and translate them.")
endif()
