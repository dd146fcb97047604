# Debian's hardening flags, as `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags`
# gives them on Debian 12, for the native build of every target: a stack protector and
# format checks, fortified C library calls where the compiler optimises (glibc's checks
# need it, and warn without), a position-independent executable, and the relocations
# made read-only at start (relro, bindnow). The fuzz build brings its own sanitizers and
# the Windows cross build has other switches for the same.
if(WIN32 OR QUORVEL_BUILD_FUZZ)
    return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_link_options(-Wl,-z,relro -Wl,-z,now)
