# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Steps shared by the scripts (cmake -P) that build programs against the engine as another
# project would.

# run(<what> <command> [<argument>...]): runs the command and stops the script with its output
# unless it succeeds; its standard output is left in `output`.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# install_development(<build tree> <prefix>): the engine's development component, installed from
# a build tree into `prefix`.
function(install_development build prefix)
  run("Installing the development component"
    ${CMAKE_COMMAND} --install ${build} --component development --prefix ${prefix})
endfunction()

# configure_against(<source> <build> <prefix> <C++ compiler> <flags>): configures a project that
# finds JX with find_package, where only `prefix` may provide it, and checks that it did.
function(configure_against source build prefix cxx flags)
  set(flag_args)
  if(flags)
    set(flag_args -DCMAKE_CXX_FLAGS=${flags} -DCMAKE_EXE_LINKER_FLAGS=${flags})
  endif()
  run("Configuring ${source}"
    ${CMAKE_COMMAND} -S ${source} -B ${build} -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${cxx}
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${flag_args})
  file(STRINGS ${build}/CMakeCache.txt jx_dir REGEX "^JX_DIR:")
  string(FIND "${jx_dir}" "${prefix}/" at)
  if(NOT at GREATER 0)
    message(FATAL_ERROR "JX was found outside the prefix: ${jx_dir}")
  endif()
endfunction()
