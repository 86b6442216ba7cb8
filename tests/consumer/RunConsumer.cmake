# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Installs the engine's development files from a build tree into a fresh prefix, then builds
# and runs two programs against that prefix alone: tests/consumer through find_package(JX), and
# pkgconfig_program.cpp through `pkg-config --cflags --libs jx`.
#   cmake -DBUILD_DIR=<build tree> -DWORK=<scratch dir> -DCXX=<compiler> -DVERSION=<x.y.z>
#         [-DFLAGS=<compile and link flags>] -P RunConsumer.cmake
set(source ${CMAKE_CURRENT_LIST_DIR})
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("Installing the development component"
  ${CMAKE_COMMAND} --install ${BUILD_DIR} --component development --prefix ${prefix})

# The development component holds the engine and nothing of the emulator.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
set(expected include/JX/Core/Window.h include/JX/OpenGL/Drawables.h include/JX/glad/gl.h
  include/JX/KHR/khrplatform.h)
foreach(file ${expected})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} was not installed; installed:\n${installed}")
  endif()
endforeach()
foreach(pattern "libjx\\.a$" "libjx_glad\\.a$" "cmake/JX/JXConfig\\.cmake$" "cmake/JX/JXConfigVersion\\.cmake$"
                "cmake/JX/JXTargets\\.cmake$" "pkgconfig/jx\\.pc$")
  set(found ${installed})
  list(FILTER found INCLUDE REGEX "${pattern}")
  if(NOT found)
    message(FATAL_ERROR "Nothing matching ${pattern} was installed")
  endif()
endforeach()
set(stray ${installed})
list(FILTER stray INCLUDE REGEX "bin/|chip8|man1")
if(stray)
  message(FATAL_ERROR "The development component installed the emulator's files: ${stray}")
endif()

# --- find_package(JX) ---
set(flags)
if(FLAGS)
  set(flags -DCMAKE_CXX_FLAGS=${FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${FLAGS})
endif()
run("Configuring the consumer"
  ${CMAKE_COMMAND} -S ${source} -B ${WORK}/build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${flags})
file(STRINGS ${WORK}/build/CMakeCache.txt jx_dir REGEX "^JX_DIR:")
string(FIND "${jx_dir}" "${prefix}/" at)
if(NOT at GREATER 0)
  message(FATAL_ERROR "JX was found outside the prefix: ${jx_dir}")
endif()
run("Building the consumer" ${CMAKE_COMMAND} --build ${WORK}/build)
run("Running the consumer" ${WORK}/build/jx_consumer)
message(STATUS "find_package consumer: ${output}")
run("Running the program with its own stb_image" ${WORK}/build/jx_own_symbols)
message(STATUS "own symbols: ${output}")

# --- pkg-config ---
file(GLOB_RECURSE pc_files ${prefix}/*/jx.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run("pkg-config --modversion jx" pkg-config --modversion jx)
string(STRIP "${output}" pc_version)
if(NOT pc_version STREQUAL VERSION)
  message(FATAL_ERROR "jx.pc says version ${pc_version}, the project ${VERSION}")
endif()
run("pkg-config --cflags --libs jx" pkg-config --cflags --libs jx)
separate_arguments(pc_flags UNIX_COMMAND "${output}")
separate_arguments(extra UNIX_COMMAND "${FLAGS}")
run("Building with pkg-config flags"
  ${CXX} -std=c++17 ${extra} ${source}/pkgconfig_program.cpp -o ${WORK}/pkgconfig_program ${pc_flags})
run("Running the pkg-config program" ${WORK}/pkgconfig_program)
