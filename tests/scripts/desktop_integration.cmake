# The launcher entry and the metainfo pass their validators, and an install lays out the
# program, its data and the desktop files where Linux desktops look for them. A check whose
# validator is not installed is reported as skipped.
function(kartoplan_add_validator_test name program)
    find_program(validator_${name} ${program})
    if(validator_${name})
        add_test(NAME ${name} COMMAND ${validator_${name}} ${ARGN})
    else()
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "${program} is not installed")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "is not installed")
    endif()
endfunction()

kartoplan_add_validator_test(desktop_entry_valid desktop-file-validate ${KARTOPLAN_DESKTOP_FILE})
kartoplan_add_validator_test(metainfo_valid appstreamcli validate --no-net --pedantic
                             ${KARTOPLAN_METAINFO_FILE})

add_test(NAME install_layout
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DPREFIX=${CMAKE_BINARY_DIR}/install-check -DAPP_ID=${KARTOPLAN_APP_ID}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckInstallLayout.cmake)

# The file types build into a MIME database: a plan is known by its suffix and by its first line.
find_program(update_mime_database update-mime-database)
if(update_mime_database)
    add_test(NAME mime_types_valid
        COMMAND ${CMAKE_COMMAND} -DMIME_FILE=${KARTOPLAN_MIME_FILE}
                -DDATABASE=${CMAKE_BINARY_DIR}/mime-check -DTOOL=${update_mime_database}
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckMimeTypes.cmake)
else()
    add_test(NAME mime_types_valid COMMAND ${CMAKE_COMMAND} -E echo "update-mime-database is not installed")
    set_tests_properties(mime_types_valid PROPERTIES SKIP_REGULAR_EXPRESSION "is not installed")
endif()
