# Runs CHECKER on FIXTURE and compares its report, without the file name, with EXPECTED.
execute_process(COMMAND ${CHECKER} ${FIXTURE} RESULT_VARIABLE result OUTPUT_VARIABLE output)
string(REPLACE "${FIXTURE}: " "" output "${output}")
file(READ ${EXPECTED} expected)
if(NOT result EQUAL 1 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "exit ${result}, report:\n${output}\nexpected:\n${expected}")
endif()
