# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# The tests asked for where some of what they need is missing. Without the X development files
# the tree configures with the tests that need no display, and says which packages the others
# need; under CHIP8_REQUIRE_ALL_TESTS the same configuration stops, naming them; without
# GoogleTest, asking for tests stops at once with its packages. A script test that opens windows
# ends as skipped where there is no display, or fails under JX_REQUIRE_DISPLAY.
#   cmake -DSOURCE_DIR=<the tree> -DWORK=<scratch dir> -DCC=<C compiler> -DCXX=<C++ compiler>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<its build tool> -P TestsLeftOut.cmake
file(REMOVE_RECURSE ${WORK})
set(failures)

# configure(<name> <output variable> <status variable> [<cmake option>...]): the tree with its
# tests, configured in WORK/<name>.
function(configure name output result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/${name} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
      -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DCHIP8_BUILD_TESTS=ON ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  # CMake wraps a message's lines: one space for every run of white space.
  string(REGEX REPLACE "[ \t\n]+" " " out "${out}${err}")
  set(${output} "${out}" PARENT_SCOPE)
  set(${result} ${status} PARENT_SCOPE)
endfunction()

set(x_packages "apt-get install libx11-dev libxtst-dev libxrandr-dev")
configure(no_x output status -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON)
if(NOT status EQUAL 0)
  list(APPEND failures "without the X development files the configuration stopped:\n${output}")
elseif(NOT output MATCHES "The tests that open windows [^.]* left out for want of the X development files: ${x_packages}")
  list(APPEND failures "without the X development files the configuration did not say what the left-out tests need:\n${output}")
else()
  # Each test program is a target with a directory of its own in the build tree.
  foreach(target machine_tests core_tests harness_tests)
    if(NOT EXISTS ${WORK}/no_x/tests/CMakeFiles/${target}.dir)
      list(APPEND failures "without the X development files ${target}, which needs none, was left out")
    endif()
  endforeach()
  foreach(target gl_tests input_tests process_tests)
    if(EXISTS ${WORK}/no_x/tests/CMakeFiles/${target}.dir)
      list(APPEND failures "without the X development files ${target} was configured all the same")
    endif()
  endforeach()
endif()

configure(no_x_required output status -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCHIP8_REQUIRE_ALL_TESTS=ON)
if(status EQUAL 0)
  list(APPEND failures "under CHIP8_REQUIRE_ALL_TESTS the configuration went through without the X development files")
elseif(NOT output MATCHES "cannot be built for want of the X development files: ${x_packages}")
  list(APPEND failures "under CHIP8_REQUIRE_ALL_TESTS the configuration stopped without naming the X packages:\n${output}")
endif()

configure(no_gtest output status -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
if(status EQUAL 0)
  list(APPEND failures "the tests were configured without GoogleTest")
elseif(NOT output MATCHES "apt-get install googletest libgtest-dev")
  list(APPEND failures "without GoogleTest the configuration stopped without naming its packages:\n${output}")
endif()

# A script that opens windows, with nothing to run: it must end before it runs the program.
unset(ENV{DISPLAY})
foreach(required OFF ON)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSHOWCASE=${WORK}/no-such-program -DFRAMES=1 -DJX_REQUIRE_DISPLAY=${required}
      -P ${SOURCE_DIR}/examples/SmokeTest.cmake
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT required AND NOT (status EQUAL 0 AND output MATCHES "Skipped: no display"))
    list(APPEND failures "without a display the smoke test was not skipped (${status}):\n${output}${errors}")
  elseif(required AND (status EQUAL 0 OR NOT errors MATCHES "No display"))
    list(APPEND failures "without a display and under JX_REQUIRE_DISPLAY the smoke test did not fail (${status}):\n${output}${errors}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
