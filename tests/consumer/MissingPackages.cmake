# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Configures the engine's directory on its own, as a parent's add_subdirectory would, with one
# build dependency hidden at a time, and expects the configuration to stop with a message that
# names the Debian package to install.
#   cmake -DSOURCE_DIR=<the engine's source tree> -DWORK=<scratch dir> -P MissingPackages.cmake
file(REMOVE_RECURSE ${WORK})

# <name>|<Debian package>|<what hides it: cmake options, or ENV:NAME=value>
set(cases
  "GLFW|libglfw3-dev|-DCMAKE_DISABLE_FIND_PACKAGE_glfw3=ON"
  "glm|libglm-dev|-DCMAKE_DISABLE_FIND_PACKAGE_glm=ON"
  "pkg-config|pkgconf|-DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON"
  "stb|libstb-dev|ENV:PKG_CONFIG_LIBDIR=${WORK}/no-modules")
# glad's generator, the one other, is looked for on PATH, which cannot be taken away here without
# the compilers; its message names python3-glad the same way.
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 package)
  list(GET case 2 hide)
  set(environment)
  set(options)
  if(hide MATCHES "^ENV:(.*)$")
    set(environment ${CMAKE_MATCH_1})
  else()
    set(options ${hide})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment}
            ${CMAKE_COMMAND} -S ${SOURCE_DIR}/engine -B ${WORK}/${name} ${options}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(FATAL_ERROR "Without ${name} the engine configured:\n${out}${err}")
  endif()
  # CMake wraps a message's lines.
  string(REGEX REPLACE "[ \n]+" " " flat "${err}")
  string(FIND "${flat}" "apt-get install ${package}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "Without ${name} the configuration does not name ${package}:\n${err}")
  endif()
  message(STATUS "Without ${name}: \"apt-get install ${package}\"")
endforeach()
