# Installs the build into a scratch prefix and checks that every piece landed in its place.
#   cmake -DBUILD_DIR=build -DPREFIX=/tmp/kp -DAPP_ID=org.kartoplan.Kartoplan -P this-file
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/kartoplan
    bin/kartoplan-host
    share/kartoplan/Szenarios/de_dust.jpg
    share/kartoplan/Szenarios/de_dust.kmap
    share/kartoplan/utility.txt
    share/kartoplan/sfx/_add.wav
    share/kartoplan/help/whatsnew.htm
    share/kartoplan/help/license.htm
    share/kartoplan/help/help.htm
    share/kartoplan/help/en/whatsnew.htm
    share/kartoplan/help/en/license.htm
    share/kartoplan/help/en/help.htm
    share/kartoplan/LogTraces/de_dust_beispiel.ltr
    share/kartoplan/Plans/de_dust_beispielrunde.kplan
    share/applications/${APP_ID}.desktop
    share/mime/packages/${APP_ID}.xml
    share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/16x16/apps/${APP_ID}.png
    share/icons/hicolor/48x48/apps/${APP_ID}.png
    share/icons/hicolor/256x256/apps/${APP_ID}.png)
set(missing "")
foreach(path IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${path})
        list(APPEND missing ${path})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "not installed: ${missing}")
endif()
