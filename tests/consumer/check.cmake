# Installs the build into a fresh prefix, builds the consumer project both
# against the package and through FetchContent, and runs each.
#   cmake -DBUILD=<build dir> -DSOURCE=<source dir> -DWORK=<scratch dir>
#         [-DCXX=<compiler>] [-DFLAGS=<compile and link flags>] -P check.cmake
file(REMOVE_RECURSE ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(expected " 1  2  3  4  5 | 5 nodes, height 4\n 1 ----- 4 ----- 5 \n         |      \n         3 \n         |      \n         2 \n")

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
foreach(mode package fetchcontent)
  if(mode STREQUAL package)
    set(options -DCMAKE_PREFIX_PATH=${WORK}/prefix)
  else()
    set(options -DARBREB_SOURCE=${SOURCE})
  endif()
  if(CXX)
    list(APPEND options -DCMAKE_CXX_COMPILER=${CXX})
  endif()
  run(${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${WORK}/${mode} ${options}
      "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${FLAGS}")
  run(${CMAKE_COMMAND} --build ${WORK}/${mode})
  run(${WORK}/${mode}/consumer)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "${mode}: the consumer wrote\n${output}")
  endif()
  message(STATUS "${mode}: the consumer built and ran")
endforeach()
