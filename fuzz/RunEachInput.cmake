# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Runs a libFuzzer target once per input, each in a process of its own that keeps what the
# input left at its end (JX_FUZZ_LEAVE_AT_EXIT), so that faults of the exit itself show.
#   cmake -DTARGET=<fuzzer> -DCORPUS=<dir> -DREGRESSIONS=<dir> -P RunEachInput.cmake
file(GLOB INPUTS ${CORPUS}/* ${REGRESSIONS}/*)
set(ENV{JX_FUZZ_LEAVE_AT_EXIT} 1)
set(failed 0)
foreach(input IN LISTS INPUTS)
  execute_process(COMMAND ${TARGET} ${input}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  get_filename_component(name ${input} NAME)
  if(NOT status EQUAL 0 OR errors MATCHES "Sanitizer|runtime error")
    message(SEND_ERROR "${name}: status ${status}\n${errors}")
    math(EXPR failed "${failed} + 1")
  else()
    message(STATUS "${name}: ended cleanly")
  endif()
endforeach()
list(LENGTH INPUTS count)
if(failed GREATER 0)
  message(FATAL_ERROR "${failed} of ${count} inputs did not end cleanly")
endif()
message(STATUS "${count} inputs ended cleanly, each in its own process")
