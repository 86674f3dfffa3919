set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(KARTOPLAN_SANITIZE OR KARTOPLAN_FUZZ)
    # Applied globally so every library, test and fuzz target shares one runtime.
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(KARTOPLAN_FUZZ)
    # Coverage feedback from the libraries too, not only from the fuzz targets' own files.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The distribution's hardening, as Debian's dpkg-buildflags gives it, for every build but the
# sanitized ones (whose runtime takes the checks over): checked string and memory functions,
# stack protector, full RELRO with immediate binding, position-independent executables. The
# checked functions need the optimizer, so a Debug build goes without them.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT KARTOPLAN_SANITIZE AND NOT KARTOPLAN_FUZZ)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(-Wl,-z,relro,-z,now)
endif()
# Whether the programs carry all of it, so the package check may demand it.
set(KARTOPLAN_FULLY_HARDENED OFF)
if(NOT KARTOPLAN_SANITIZE AND NOT KARTOPLAN_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(KARTOPLAN_FULLY_HARDENED ON)
endif()

function(kartoplan_target_options target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference)
    if(KARTOPLAN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC's analysis of the instrumented code reports members of the library's own
        # std::function inside std::regex as maybe uninitialised.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
    if(KARTOPLAN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
