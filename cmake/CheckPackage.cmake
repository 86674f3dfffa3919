# Builds the Debian package of a build folder and checks what it holds and declares.
#   cmake -DBUILD_DIR=... -DDPKG_DEB=dpkg-deb [-DLINTIAN=lintian] -P this-file
set(out ${BUILD_DIR}/package-check)
file(REMOVE_RECURSE ${out})
execute_process(COMMAND cpack -G DEB -B ${out} --config ${BUILD_DIR}/CPackConfig.cmake
                WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed: ${output}")
endif()
file(GLOB packages ${out}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${out}, found: ${packages}")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${packages} OUTPUT_VARIABLE contents
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read ${packages}")
endif()
foreach(expected
        ./usr/bin/kartoplan ./usr/bin/kartoplan-host
        ./usr/share/kartoplan/Szenarios/de_dust.jpg ./usr/share/kartoplan/help/help.htm
        ./usr/share/kartoplan/help/en/help.htm
        ./usr/share/kartoplan/sfx/ ./usr/share/kartoplan/LogTraces/
        ./usr/share/kartoplan/Plans/de_dust_beispielrunde.kplan
        ./usr/share/applications/org.kartoplan.Kartoplan.desktop
        ./usr/share/metainfo/org.kartoplan.Kartoplan.metainfo.xml
        ./usr/share/mime/packages/org.kartoplan.Kartoplan.xml
        ./usr/share/icons/hicolor/
        ./usr/share/man/man1/kartoplan.1.gz ./usr/share/man/man1/kartoplan-host.1.gz
        ./usr/lib/systemd/system/kartoplan-host.service
        ./usr/lib/systemd/system/kartoplan-host@.service)
    string(FIND "${contents}" " ${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "not in the package: ${expected}\n${contents}")
    endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} --field ${packages} Depends OUTPUT_VARIABLE depends)
foreach(expected libqt6widgets6 libjpeg62-turbo libsodium23 libqt6keychain1 libssl3
        qt6-image-formats-plugins)
    string(FIND "${depends}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the package does not depend on ${expected}: ${depends}")
    endif()
endforeach()
# Qt's public ABI only: qt6-base-abi ties the package to the exact Qt build, which only a
# private Qt header brings in.
if(depends MATCHES "qt6-base-abi")
    message(FATAL_ERROR "the package depends on the exact Qt build: ${depends}")
endif()

# The units name the program where the package puts it; the template reads each session's
# configuration file.
foreach(unit kartoplan-host.service kartoplan-host@.service)
    execute_process(COMMAND ${DPKG_DEB} --fsys-tarfile ${packages} COMMAND tar -xO
                    ./usr/lib/systemd/system/${unit} OUTPUT_VARIABLE text)
    if(NOT text MATCHES "ExecStart=/usr/bin/kartoplan-host ")
        message(FATAL_ERROR "${unit} does not start /usr/bin/kartoplan-host:\n${text}")
    endif()
endforeach()
if(NOT text MATCHES "--config /etc/kartoplan-host/%i.conf ")
    message(FATAL_ERROR "the template reads no configuration file:\n${text}")
endif()

# The maintainer scripts tell systemd of the units, and none enables or starts a session.
foreach(script postinst prerm postrm)
    execute_process(COMMAND ${DPKG_DEB} --ctrl-tarfile ${packages} COMMAND tar -xO ./${script}
                    OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT text MATCHES "^#!/bin/sh")
        message(FATAL_ERROR "the package has no ${script} script")
    endif()
    if(text MATCHES "(enable|start|restart) kartoplan")
        message(FATAL_ERROR "${script} starts or enables a session:\n${text}")
    endif()
endforeach()

if(LINTIAN)
    # Lintian reports a missing hardening flag as information only, so those tags fail apart.
    execute_process(COMMAND ${LINTIAN} --fail-on error --display-info ${packages}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lintian: ${output}")
    endif()
    # Sanitized and Debug builds go without some of the hardening on purpose.
    string(REGEX MATCHALL "[^\n]*hardening-[^\n]*" hardening "${output}")
    if(hardening AND EXPECT_HARDENED)
        list(JOIN hardening "\n" hardening)
        message(FATAL_ERROR "lintian finds the programs unhardened:\n${hardening}")
    endif()
endif()
