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
