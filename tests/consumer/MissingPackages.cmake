# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Configures the engine's directory on its own, as a parent's add_subdirectory would, with one
# build dependency hidden at a time, and expects the configuration to stop with a message that
# names the Debian package to install.
#   cmake -DSOURCE_DIR=<the engine's source tree> -DWORK=<scratch dir> -P MissingPackages.cmake
file(REMOVE_RECURSE ${WORK})

# expect_package_named(<name> <package> [ENV <NAME=value>...] [OPTIONS <cmake option>...]): the
# engine configured in WORK/<name> without `name` stops, naming `package`.
function(expect_package_named name package)
  cmake_parse_arguments(ARG "" "" "ENV;OPTIONS" ${ARGN})
  string(MAKE_C_IDENTIFIER "${name}" directory)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${ARG_ENV}
            ${CMAKE_COMMAND} -S ${SOURCE_DIR}/engine -B ${WORK}/${directory} ${ARG_OPTIONS}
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
endfunction()

expect_package_named(GLFW libglfw3-dev OPTIONS -DCMAKE_DISABLE_FIND_PACKAGE_glfw3=ON)
expect_package_named(glm libglm-dev OPTIONS -DCMAKE_DISABLE_FIND_PACKAGE_glm=ON)
expect_package_named(pkg-config pkgconf OPTIONS -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)
expect_package_named(stb libstb-dev ENV PKG_CONFIG_LIBDIR=${WORK}/no-modules)

# <KHR/khrplatform.h> and glad's generator lie in the system's own paths, which cannot be taken
# from one search alone: these configurations search none of them, and are given everything else
# that a first, complete configuration found.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/engine -B ${WORK}/everything
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The engine does not configure with all its dependencies:\n${out}${err}")
endif()
set(found CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_MAKE_PROGRAM glfw3_DIR glm_DIR PKG_CONFIG_EXECUTABLE
  JX_KHRPLATFORM_INCLUDE_DIR GLAD_EXECUTABLE)
set(given)
foreach(variable IN LISTS found)
  file(STRINGS ${WORK}/everything/CMakeCache.txt line REGEX "^${variable}:[A-Z]+=")
  string(REGEX REPLACE "^[^=]*=" "" value "${line}")
  if(value STREQUAL "" OR value MATCHES "NOTFOUND$")
    message(FATAL_ERROR "The complete configuration left ${variable} unset: ${line}")
  endif()
  list(APPEND given -D${variable}=${value})
endforeach()
foreach(case "<KHR/khrplatform.h>|libgl-dev|JX_KHRPLATFORM_INCLUDE_DIR" "glad|python3-glad|GLAD_EXECUTABLE")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 package)
  list(GET case 2 variable)
  set(options ${given})
  list(FILTER options EXCLUDE REGEX "^-D${variable}=")
  expect_package_named(${name} ${package} OPTIONS ${options}
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF)
endforeach()
