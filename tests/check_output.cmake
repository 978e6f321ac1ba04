# Runs PROGRAM (with INPUT on standard input, /dev/null by default) and fails
# unless it exits 0, writes exactly the file EXPECTED on standard output and
# nothing on standard error.
#   cmake -DPROGRAM=<path> -DEXPECTED=<file> [-DINPUT=<file>] -P check_output.cmake
if(NOT INPUT)
  set(INPUT /dev/null)
endif()
get_filename_component(name ${PROGRAM} NAME)
set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.out)
execute_process(COMMAND ${PROGRAM} INPUT_FILE ${INPUT} OUTPUT_FILE ${out} ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${rc}\n${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} wrote on standard error:\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${out} ${EXPECTED} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${PROGRAM}: standard output (${out}) differs from ${EXPECTED}")
endif()
