# Runs PROGRAM with ARGS, standard input /dev/null, and fails unless it
# exits 0, writes exactly the file EXPECTED on standard output and nothing
# on standard error.
#   cmake -DPROGRAM=<path> [-DARGS=<arguments>] -DEXPECTED=<file> -P check_output.cmake
get_filename_component(name ${PROGRAM} NAME)
set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.out)
execute_process(COMMAND ${PROGRAM} ${ARGS} INPUT_FILE /dev/null OUTPUT_FILE ${out} ERROR_VARIABLE err RESULT_VARIABLE rc)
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
