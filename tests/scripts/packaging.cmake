# The host's unit passes systemd's checks, hardened to "OK" or better, and the Debian package
# holds everything an installed program needs. A check whose tool is not installed is skipped.
find_program(systemd_analyze systemd-analyze)
if(systemd_analyze)
    # A copy of the unit naming the program of this build, so verify finds it.
    set(KARTOPLAN_BINDIR ${CMAKE_BINARY_DIR})
    configure_file(${CMAKE_SOURCE_DIR}/packaging/kartoplan-host.service.in
                   ${CMAKE_BINARY_DIR}/unit-check/kartoplan-host.service @ONLY)
    add_test(NAME service_unit_valid
        COMMAND ${systemd_analyze} verify --man=no
                ${CMAKE_BINARY_DIR}/unit-check/kartoplan-host.service)
    # 4.9 is the highest exposure systemd still calls "OK".
    add_test(NAME service_unit_hardened
        COMMAND ${systemd_analyze} security --offline=yes --threshold=49
                ${CMAKE_BINARY_DIR}/unit-check/kartoplan-host.service)
else()
    foreach(name service_unit_valid service_unit_hardened)
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "systemd-analyze is not installed")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "is not installed")
    endforeach()
endif()

find_program(dpkg_deb dpkg-deb)
find_program(lintian_tool lintian)
if(dpkg_deb)
    add_test(NAME package_contents
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DDPKG_DEB=${dpkg_deb}
                -DLINTIAN=${lintian_tool} -P ${CMAKE_SOURCE_DIR}/cmake/CheckPackage.cmake)
    # cpack strips and compresses the whole program: the slowest test of the suite.
    set_tests_properties(package_contents PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
else()
    add_test(NAME package_contents COMMAND ${CMAKE_COMMAND} -E echo "dpkg-deb is not installed")
    set_tests_properties(package_contents PROPERTIES SKIP_REGULAR_EXPRESSION "is not installed")
endif()
