# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Installs the engine's development files from a build tree into a fresh prefix, then builds
# and runs programs against that prefix alone: tests/consumer through find_package(JX),
# pkgconfig_program.cpp through `pkg-config --cflags --libs jx`, and own_loader_program.cpp the
# same way with a glad loader of its own.
#   cmake -DBUILD_DIR=<build tree> -DWORK=<scratch dir> -DCXX=<compiler> -DVERSION=<x.y.z>
#         -DGLAD=<glad generator> [-DFLAGS=<compile and link flags>] -P RunConsumer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ConsumerSteps.cmake)
set(source ${CMAKE_CURRENT_LIST_DIR})
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})

install_development(${BUILD_DIR} ${prefix})

# The development component holds the engine and nothing of the emulator.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
set(expected include/JX/Core/Window.h include/JX/OpenGL/Drawables.h include/JX/glad/gl.h)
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
# Programs put include/JX on their include path, so nothing may lie there that another package
# installs at the same place under /usr/include (libgl-dev's KHR/khrplatform.h, say).
set(foreign_headers ${installed})
list(FILTER foreign_headers INCLUDE REGEX "^include/JX/")
list(FILTER foreign_headers EXCLUDE REGEX "^include/JX/(Core|OpenGL|glad)/")
if(foreign_headers)
  message(FATAL_ERROR "The include root holds headers that are not the engine's own: ${foreign_headers}")
endif()

# --- find_package(JX) ---
configure_against(${source} ${WORK}/build ${prefix} ${CXX} "${FLAGS}")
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

# --- a program with its own glad 2 loader, for OpenGL 3.3 core as docs/engine.md says ---
set(loader ${WORK}/own_loader)
run("Generating the program's own loader"
  ${GLAD} --api gl:core=3.3 --extensions= --out-path ${loader} --quiet --reproducible c)
run("Compiling the program's own loader"
  ${CXX} -x c ${extra} -I${loader}/include -c ${loader}/src/gl.c -o ${loader}/gl.o)
# Its header first, as the program's own include directories come before the module's.
run("Building the program with its own loader"
  ${CXX} -std=c++17 ${extra} -I${loader}/include ${source}/own_loader_program.cpp ${loader}/gl.o
    -o ${WORK}/own_loader_program ${pc_flags})
run("Running the program with its own loader" ${WORK}/own_loader_program)
