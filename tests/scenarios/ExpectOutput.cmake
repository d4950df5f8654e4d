# Runs one scenario that is meant to fail and compares the runner's output with the expected text.
execute_process(COMMAND ${SIREN} --headless --scenario ${SCRIPT}
  OUTPUT_VARIABLE output RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, expected 1; output:\n${output}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "output differs.\n--- expected\n${expected}--- actual\n${output}")
endif()
