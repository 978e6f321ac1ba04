# Installs the build into a fresh prefix, builds the consumer project both
# against the package and through FetchContent, and the README's first
# program against the package, and runs each.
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

# The README's first program: its CMakeLists.txt, its main.cpp and what it
# writes, the first cmake, cpp and text blocks after "A first program".
file(READ ${SOURCE}/README.md readme)
string(FIND "${readme}" "A first program" at)
string(SUBSTRING "${readme}" ${at} -1 readme)
function(readme_block kind variable)
  string(FIND "${readme}" "```${kind}\n" from)
  string(SUBSTRING "${readme}" ${from} -1 rest)
  string(LENGTH "```${kind}\n" skip)
  string(SUBSTRING "${rest}" ${skip} -1 rest)
  string(FIND "${rest}" "```" to)
  string(SUBSTRING "${rest}" 0 ${to} text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
readme_block(cmake lists)
readme_block(cpp main)
readme_block(text readme_expected)
file(WRITE ${WORK}/readme/CMakeLists.txt "${lists}")
file(WRITE ${WORK}/readme/main.cpp "${main}")
set(options -DCMAKE_PREFIX_PATH=${WORK}/prefix)
if(CXX)
  list(APPEND options -DCMAKE_CXX_COMPILER=${CXX})
endif()
run(${CMAKE_COMMAND} -S ${WORK}/readme -B ${WORK}/readme/build ${options}
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/readme/build)
run(${WORK}/readme/build/premier_arbre)
if(NOT output STREQUAL readme_expected)
  message(FATAL_ERROR "the README's first program wrote\n${output}\nnot\n${readme_expected}")
endif()
message(STATUS "the README's first program built and ran")
