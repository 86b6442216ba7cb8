# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Shared helpers of the tree's tests and CHIP-8 programs; every target's compile settings are
# jx_target_settings's (engine/cmake/JXTargetSettings.cmake).

# The environment of every ctest test: leak reports from inside the system's GL and X libraries
# are silenced by library name. The sanitizers leave __tls_get_addr alone (a flag LeakSanitizer
# passes on to the runtime): clang 14's runtime (Debian 12) mistakes a dynamic TLS block that
# malloc placed 16 bytes past a page boundary (the GL driver's LLVM has one) for one glibc mapped
# itself, takes its range from the allocator's header, and the leak check at exit then crashes
# ("Tracer caught signal 11") in a test that passed. Only the GL libraries keep pointers in
# dynamic TLS, and their reports are suppressed anyway.
set(JX_TEST_ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0")

# A GoogleTest executable registered with ctest, one ctest test (and process) per TEST(). It links
# DEPENDS and GoogleTest's main; the test support's libraries (tests/support) are named in DEPENDS.
# FIXTURES_REQUIRED names ctest fixtures its tests need set up first; PROPERTIES adds other
# ctest properties to each of its tests.
#   jx_add_test(name SOURCES a.cpp ... DEPENDS lib ... [LABELS label] [FIXTURES_REQUIRED fixture]
#               [RUN_SERIAL] [PROPERTIES property value ...])
function(jx_add_test name)
  cmake_parse_arguments(ARG "RUN_SERIAL" "" "SOURCES;DEPENDS;LABELS;FIXTURES_REQUIRED;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest_main)
  jx_target_settings(${name})
  set(props ENVIRONMENT "${JX_TEST_ENVIRONMENT}")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_FIXTURES_REQUIRED)
    list(APPEND props FIXTURES_REQUIRED "${ARG_FIXTURES_REQUIRED}")
  endif()
  if(ARG_RUN_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  list(APPEND props ${ARG_PROPERTIES})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# Assembles a CHIP-8 program with tools/chip8asm.py at build time into `output`, and
# adds a target of that name that builds it with ALL.
#   chip8_add_program(target source.asm output.ch8)
function(chip8_add_program target source output)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  get_filename_component(output_dir ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${output_dir})
  add_custom_command(
    OUTPUT ${output}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/chip8asm.py ${source} ${output}
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/tools/chip8asm.py
    COMMENT "Assembling ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
