# Runs a display test program whose exit never ends (an exit handler that
# waits forever) with a short shutdown limit, and checks that it ends by
# itself with exit code 1 after printing the stack of every thread, the hung
# exit handler among them.
#   cmake -D PROGRAM=path/to/a_display_tests -P check_shutdown_watch.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env WIPGAME_HANG_AT_EXIT=1 WIPGAME_SHUTDOWN_SECONDS=2
          ${PROGRAM} --gtest_filter=-*
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
message("${out}${err}")
if(NOT rc STREQUAL "1")
  message(FATAL_ERROR "expected exit code 1 from the shutdown watch, got: ${rc}")
endif()
if(NOT err MATCHES "the shutdown did not finish within 2 s")
  message(FATAL_ERROR "the shutdown watch did not say why it failed")
endif()
if(NOT err MATCHES "Thread 1 " OR NOT err MATCHES "hang_in_exit_handler")
  message(FATAL_ERROR "the stacks of the threads, the hung exit handler among them, were not printed")
endif()
