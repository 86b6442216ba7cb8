# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Installs the engine's development files from a build tree into a fresh prefix and builds the
# example programs the way a user of the package would: from the copies installed under
# share/doc/libjx-dev/examples, each with its own CMakeLists.txt, against that prefix alone.
# The programs land in <scratch dir>/<example>/; the tests that run them need this one first.
#   cmake -DBUILD_DIR=<build tree> -DWORK=<scratch dir> -DCXX=<compiler>
#         [-DFLAGS=<compile and link flags>] -P RunInstalledExamples.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ConsumerSteps.cmake)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})

install_development(${BUILD_DIR} ${prefix})

foreach(example first_program showcase)
  set(installed ${prefix}/share/doc/libjx-dev/examples/${example})
  configure_against(${installed} ${WORK}/${example} ${prefix} ${CXX} "${FLAGS}")
  run("Building the installed ${example}" ${CMAKE_COMMAND} --build ${WORK}/${example})
endforeach()
