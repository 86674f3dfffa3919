# The host's units pass systemd's checks, hardened to "OK" or better, and the Debian package
# holds everything an installed program needs. A check whose tool is not installed is skipped.
find_program(systemd_analyze systemd-analyze)
# The single session's unit and the template of several, each checked the same way.
set(unit_tests service_unit kartoplan-host.service service_template kartoplan-host@.service)
if(systemd_analyze)
    # Copies of the units naming the program of this build, so verify finds it.
    include(${CMAKE_SOURCE_DIR}/cmake/HostUnits.cmake)
    kartoplan_configure_host_units(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                                   ${CMAKE_BINARY_DIR}/unit-check)
    while(unit_tests)
        list(POP_FRONT unit_tests name unit)
        add_test(NAME ${name}_valid
            COMMAND ${systemd_analyze} verify --man=no ${CMAKE_BINARY_DIR}/unit-check/${unit})
        # 4.9 is the highest exposure systemd still calls "OK".
        add_test(NAME ${name}_hardened
            COMMAND ${systemd_analyze} security --offline=yes --threshold=49
                    ${CMAKE_BINARY_DIR}/unit-check/${unit})
    endwhile()
else()
    foreach(name service_unit_valid service_unit_hardened service_template_valid
                 service_template_hardened)
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "systemd-analyze is not installed")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "is not installed")
    endforeach()
endif()

find_program(dpkg_deb dpkg-deb)
find_program(lintian_tool lintian)
if(dpkg_deb)
    add_test(NAME package_contents
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DDPKG_DEB=${dpkg_deb}
                -DLINTIAN=${lintian_tool} -DSANITIZED=${KARTOPLAN_SANITIZE} -P ${CMAKE_SOURCE_DIR}/cmake/CheckPackage.cmake)
    # cpack strips and compresses the whole program: the slowest test of the suite.
    set_tests_properties(package_contents PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
else()
    add_test(NAME package_contents COMMAND ${CMAKE_COMMAND} -E echo "dpkg-deb is not installed")
    set_tests_properties(package_contents PROPERTIES SKIP_REGULAR_EXPRESSION "is not installed")
endif()
