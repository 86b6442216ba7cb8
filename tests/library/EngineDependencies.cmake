# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Configures engine/ on its own, once with everything it needs, then once for each dependency
# with that one out of reach: each time the configuration must stop with a message that names the
# Debian package to install. The first run's finds are handed to the others, which search no
# system path, so that each loses only the dependency it is about.
#   cmake -DENGINE_DIR=<engine/> -DWORK=<scratch dir> -DCC=<C compiler> -DCXX=<C++ compiler>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<its build tool> -P EngineDependencies.cmake
file(REMOVE_RECURSE ${WORK})

# configure(<name> <output variable> <status variable> [<cmake option>...])
function(configure name output result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${ENGINE_DIR} -B ${WORK}/${name} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
      -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  # CMake wraps a message's lines: one space for every run of white space.
  string(REGEX REPLACE "[ \t\n]+" " " out "${out}${err}")
  set(${output} "${out}" PARENT_SCOPE)
  set(${result} ${status} PARENT_SCOPE)
endfunction()

configure(everything output status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "engine/ does not configure with all its dependencies:\n${output}")
endif()

# What the first run found, each with the package that brings it.
set(found
  glfw3_DIR=libglfw3-dev
  glm_DIR=libglm-dev
  PKG_CONFIG_EXECUTABLE=pkgconf
  JX_KHRPLATFORM_INCLUDE_DIR=libgl-dev
  GLAD_EXECUTABLE=python3-glad)
set(given)
foreach(entry IN LISTS found)
  string(REGEX REPLACE "=.*" "" variable ${entry})
  file(STRINGS ${WORK}/everything/CMakeCache.txt line REGEX "^${variable}:[A-Z]+=")
  string(REGEX REPLACE "^[^=]*=" "" value "${line}")
  if(value STREQUAL "" OR value MATCHES "NOTFOUND$")
    message(FATAL_ERROR "The configuration with every dependency left ${variable} unset: ${line}")
  endif()
  list(APPEND given -D${variable}=${value})
endforeach()

set(no_system_paths -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
set(failures)
foreach(entry IN LISTS found)
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 variable)
  list(GET entry 1 package)
  set(options ${given})
  list(FILTER options EXCLUDE REGEX "^-D${variable}=")
  configure(without_${variable} output status ${options} ${no_system_paths})
  if(status EQUAL 0)
    list(APPEND failures "without ${variable} the configuration went through")
  elseif(NOT output MATCHES "apt-get install ${package}")
    list(APPEND failures "without ${variable} the configuration stopped without naming ${package}:\n${output}")
  endif()
endforeach()

# stb is found through pkg-config, where its module is out of reach.
file(MAKE_DIRECTORY ${WORK}/no_modules)
set(ENV{PKG_CONFIG_LIBDIR} ${WORK}/no_modules)
set(ENV{PKG_CONFIG_PATH} "")
configure(without_stb output status ${given})
if(status EQUAL 0)
  list(APPEND failures "without stb's pkg-config module the configuration went through")
elseif(NOT output MATCHES "apt-get install libstb-dev")
  list(APPEND failures "without stb's pkg-config module the configuration stopped without naming libstb-dev:\n${output}")
endif()

if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
