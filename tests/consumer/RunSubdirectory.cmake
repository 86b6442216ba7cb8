# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Builds tests/consumer/subdirectory, a project that adds the engine's source tree with
# add_subdirectory, runs its programs, installs it and checks that the engine's tree wrote
# its files into its own part of the build tree.
#   cmake -DSOURCE_DIR=<the engine's source tree> -DWORK=<scratch dir> -DCC=<C compiler>
#         -DCXX=<C++ compiler> [-DFLAGS=<sanitizer flags> -DSANITIZE=ON] [-DWERROR=ON]
#         -P RunSubdirectory.cmake
set(build ${WORK}/build)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(flags)
if(FLAGS)
  set(flags -DCMAKE_C_FLAGS=${FLAGS} -DCMAKE_CXX_FLAGS=${FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${FLAGS}
    -DCMAKE_SHARED_LINKER_FLAGS=${FLAGS})
endif()
# FLAGS reach the parent's own programs, CHIP8_SANITIZE the engine's tree, which then keeps the
# GL driver loaded so that leak reports from inside it stay attributable (and suppressed).
# CHIP8_INSTALL: a parent may ask for the engine's install rules, which must then find the
# engine's files where its own tree put them. No build type: the programs only have to link and
# run, and unoptimised code compiles faster.
run("Configuring the parent project"
  ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/subdirectory -B ${build}
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DJX_SOURCE_DIR=${SOURCE_DIR} -DCHIP8_INSTALL=ON -DCHIP8_WERROR=${WERROR} -DCHIP8_SANITIZE=${SANITIZE} ${flags})
run("Building the parent project" ${CMAKE_COMMAND} --build ${build})

# The engine's tree keeps to build/jx, never the parent's own directories.
if(NOT EXISTS ${build}/jx/roms/demo.ch8)
  message(FATAL_ERROR "The demo was not built into the engine's tree (${build}/jx/roms)")
endif()
if(EXISTS ${build}/roms)
  message(FATAL_ERROR "The engine's tree wrote into the parent's build directory: ${build}/roms")
endif()

run("Running the add_subdirectory program" ${build}/jx_subdirectory_consumer)
message(STATUS "add_subdirectory consumer: ${output}")
run("Running the program with the engine in a shared library" ${build}/jx_shared_consumer)
run("Running the program with its own stb_image" ${build}/jx_own_symbols)

run("Installing the parent project" ${CMAKE_COMMAND} --install ${build} --prefix ${prefix})
foreach(file share/chip8/demo.ch8 include/JX/Core/Window.h)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()
