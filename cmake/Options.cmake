# Build options, gathered in one place. Cmake/Summary.cmake prints them.
option(KARTOPLAN_BUILD_TESTS "Build the unit and end-to-end tests" ON)
option(KARTOPLAN_BUILD_BENCH "Build the benchmarks under bench/" ON)
option(KARTOPLAN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KARTOPLAN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(KARTOPLAN_WERROR "Treat warnings as errors" OFF)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()
