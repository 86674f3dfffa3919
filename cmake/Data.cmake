# Scenario pictures, sound cues, help pages (the English ones in help/en/), example recordings and
# the example round stand beside the executable in the build folder, and in the data folder of an
# installed program.
set(KARTOPLAN_DATA_FOLDERS Szenarios sfx help LogTraces Plans)
foreach(folder IN LISTS KARTOPLAN_DATA_FOLDERS)
    file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/${folder}/*)
    foreach(source IN LISTS data_files)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/data ${source})
        configure_file(${source} ${CMAKE_BINARY_DIR}/${relative} COPYONLY)
    endforeach()
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/${folder}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/kartoplan OPTIONAL)
endforeach()

# The utility kinds' icons and movement speeds (docs/map-facts.md), beside the data folders.
configure_file(${CMAKE_SOURCE_DIR}/data/utility.txt ${CMAKE_BINARY_DIR}/utility.txt COPYONLY)
install(FILES ${CMAKE_SOURCE_DIR}/data/utility.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/kartoplan)

install(TARGETS kartoplan kartoplan-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
target_compile_definitions(kartoplan_app PUBLIC
    KARTOPLAN_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/kartoplan")

if(EXISTS ${CMAKE_SOURCE_DIR}/cmake/Desktop.cmake)
    include(cmake/Desktop.cmake)
endif()
