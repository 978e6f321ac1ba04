# Installs the build into a fresh prefix, builds the consumer project both
# against the package and through FetchContent, and the module reference's
# first program against the package, and runs each; the README shows that
# program's main.cpp and output.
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

# The first program: its CMakeLists.txt, its main.cpp and what it writes,
# the first cmake, cpp and text blocks after "A first program" in the
# module's reference; the README's cpp and text blocks after "For the
# programmer" are the same.
function(readme_block kind variable)
  string(FIND "${readme}" "```${kind}\n" from)
  string(SUBSTRING "${readme}" ${from} -1 rest)
  string(LENGTH "```${kind}\n" skip)
  string(SUBSTRING "${rest}" ${skip} -1 rest)
  string(FIND "${rest}" "```" to)
  string(SUBSTRING "${rest}" 0 ${to} text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
file(READ ${SOURCE}/README.md readme)
string(FIND "${readme}" "For the programmer" at)
string(SUBSTRING "${readme}" ${at} -1 readme)
readme_block(cpp readme_main)
readme_block(text readme_output)
file(READ ${SOURCE}/docs/module_reference.md readme)
string(FIND "${readme}" "A first program" at)
string(SUBSTRING "${readme}" ${at} -1 readme)
readme_block(cmake lists)
readme_block(cpp main)
readme_block(text readme_expected)
if(NOT readme_main STREQUAL main OR NOT readme_output STREQUAL readme_expected)
  message(FATAL_ERROR "the README's program is not the module reference's first program")
endif()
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
  message(FATAL_ERROR "the first program wrote\n${output}\nnot\n${readme_expected}")
endif()
message(STATUS "the first program built and ran")
