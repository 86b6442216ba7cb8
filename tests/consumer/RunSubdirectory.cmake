# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Builds tests/consumer/subdirectory twice, a project that adds the engine with add_subdirectory:
# once with the engine's whole source tree, once with its engine/ directory alone. Each time it
# runs the project's programs and checks that the engine's tree built nothing but the engine,
# into its own part of the build tree; the whole tree is installed as well.
#   cmake -DSOURCE_DIR=<the engine's source tree> -DWORK=<scratch dir> -DCC=<C compiler>
#         -DCXX=<C++ compiler> [-DFLAGS=<sanitizer flags> -DSANITIZE=ON] [-DWERROR=ON]
#         -P RunSubdirectory.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ConsumerSteps.cmake)
file(REMOVE_RECURSE ${WORK})

set(flags)
if(FLAGS)
  set(flags -DCMAKE_C_FLAGS=${FLAGS} -DCMAKE_CXX_FLAGS=${FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${FLAGS}
    -DCMAKE_SHARED_LINKER_FLAGS=${FLAGS})
endif()

# build_parent(<name> <configure options>...): configures and builds the parent in WORK/<name>
# and runs its programs.
function(build_parent name)
  set(build ${WORK}/${name})
  # FLAGS reach the parent's own programs (and, as the parent's flags, the engine's too); the
  # engine keeps the GL driver loaded in a sanitized build, so that leak reports from inside it
  # stay attributable (and suppressed). No build type: the programs only have to link and run,
  # and unoptimised code compiles faster.
  run("Configuring the parent project (${name})"
    ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/subdirectory -B ${build}
      -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DJX_SOURCE_DIR=${SOURCE_DIR}
      -DCHIP8_WERROR=${WERROR} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${flags} ${ARGN})
  run("Building the parent project (${name})" ${CMAKE_COMMAND} --build ${build} --parallel 4)

  # Nothing of the emulator was built, and the engine's tree kept to build/jx.
  file(GLOB_RECURSE built RELATIVE ${build} ${build}/*.ch8 ${build}/*chip8)
  if(built)
    message(FATAL_ERROR "The parent project's build made the emulator's files: ${built}")
  endif()
  file(GLOB_RECURSE loader RELATIVE ${build} ${build}/gl.h)
  list(FILTER loader INCLUDE REGEX "/glad/gl\\.h$")
  if(NOT loader MATCHES "^jx/[^;]*$")
    message(FATAL_ERROR "The engine's loader was not generated into the engine's tree (jx/): ${loader}")
  endif()

  # The engine's compile commands name its standard, for clang-tidy and clangd.
  file(READ ${build}/compile_commands.json commands)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  set(engine_command)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file MATCHES "/engine/src/Window\\.cpp$")
      string(JSON engine_command GET "${commands}" ${i} command)
    endif()
  endforeach()
  if(NOT engine_command MATCHES " -std=c\\+\\+${STANDARD}( |$)")
    message(FATAL_ERROR "The engine was not compiled with -std=c++${STANDARD} (${name}): ${engine_command}")
  endif()

  run("Running the add_subdirectory program (${name})" ${build}/jx_subdirectory_consumer)
  message(STATUS "add_subdirectory consumer (${name}): ${output}")
  run("Running the program with the engine in a shared library (${name})" ${build}/jx_shared_consumer)
  run("Running the program with its own stb_image (${name})" ${build}/jx_own_symbols)
endfunction()

# The whole tree, with its install rules, which a parent may ask for: they must then find the
# engine's files where its own tree put them, and install the engine alone.
set(STANDARD 17)
build_parent(tree -DCHIP8_INSTALL=ON -DCHIP8_SANITIZE=${SANITIZE})
set(prefix ${WORK}/prefix)
run("Installing the parent project" ${CMAKE_COMMAND} --install ${WORK}/tree --prefix ${prefix})
if(NOT EXISTS ${prefix}/include/JX/Core/Window.h)
  message(FATAL_ERROR "The engine's headers were not installed")
endif()
if(EXISTS ${prefix}/bin OR EXISTS ${prefix}/share/chip8)
  message(FATAL_ERROR "The emulator was installed, though the parent did not ask for it")
endif()

# engine/ alone: none of the tree's options, only the engine's own. The parent asks for a later
# standard, which the engine then uses too.
set(STANDARD 20)
build_parent(engine -DJX_ENGINE_ONLY=ON -DJX_KEEP_GL_LOADED=${SANITIZE} -DCMAKE_CXX_STANDARD=20)
