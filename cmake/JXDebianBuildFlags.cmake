# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# The compile and link flags Debian builds every package with, read from dpkg-buildflags at
# configure time and given to every target of this directory and below (the emulator, the
# engine's objects, the loader): fortify, stack protector, relro with immediate binding, PIE,
# and the source path mapped to "." so that no object carries the checkout's location.
#
# dpkg-buildflags' own -O level is dropped: the build type's (-O3 for Release) stays in charge
# of optimisation. -g stays, as in Debian; the packages strip it (see JXInstall.cmake).
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR
    "CHIP8_DEBIAN_BUILDFLAGS needs dpkg-buildflags: install Debian's dpkg-dev "
    "(apt-get install dpkg-dev).")
endif()

# Debian's default leaves immediate binding off; "+all" asks for every hardening feature. Options
# already in the environment come after, so they can still turn one off.
set(jx_maint_options "hardening=+all")
if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  string(APPEND jx_maint_options " $ENV{DEB_BUILD_MAINT_OPTIONS}")
endif()

# jx_dpkg_buildflags(<CFLAGS|CXXFLAGS|CPPFLAGS|LDFLAGS> <out list>)
function(jx_dpkg_buildflags name out)
  # Run from the source directory: the path it maps away is the working directory's.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${jx_maint_options}"
            ${DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed (${result})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

jx_dpkg_buildflags(CFLAGS JX_DEB_CFLAGS)
jx_dpkg_buildflags(CXXFLAGS JX_DEB_CXXFLAGS)
jx_dpkg_buildflags(CPPFLAGS JX_DEB_CPPFLAGS)
jx_dpkg_buildflags(LDFLAGS JX_DEB_LDFLAGS)

# A build directory outside the sources (the glad loader is generated there) is kept out too.
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE jx_binary_inside)
if(NOT jx_binary_inside)
  list(APPEND JX_DEB_CPPFLAGS "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()

add_compile_options(
  "$<$<COMPILE_LANGUAGE:C>:${JX_DEB_CFLAGS}>"
  "$<$<COMPILE_LANGUAGE:CXX>:${JX_DEB_CXXFLAGS}>"
  ${JX_DEB_CPPFLAGS})
add_link_options(${JX_DEB_LDFLAGS})

# PIE stated rather than left to the compiler's default, which is Debian's but not every one's.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

message(STATUS "Debian build flags: C ${JX_DEB_CFLAGS}; C++ ${JX_DEB_CXXFLAGS}; "
               "preprocessor ${JX_DEB_CPPFLAGS}; linker ${JX_DEB_LDFLAGS}")
