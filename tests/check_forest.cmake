# Compiles forest fragments that arbre-script -d writes, each in a document
# that loads forest alone: a lone child on each side, negative elements and
# INT_MIN, a tree of 30 nodes, and the empty tree.
#   cmake -DPROGRAM=<arbre-script> -DPDFLATEX=<pdflatex> -DWORK=<scratch dir> -P check_forest.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/lesson.txt "inserer 5 -3 8 -2147483648 -1 9\nafficher\nhasard 30 2027\nafficher\nvider\n")
execute_process(COMMAND ${PROGRAM} -d ${WORK}/drawings ${WORK}/lesson.txt OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "arbre-script ended with ${rc}")
endif()
foreach(k 0001 0002 0003)
  file(WRITE ${WORK}/${k}.tex
    "\\documentclass{article}\n\\usepackage{forest}\n\\begin{document}\n\\input{drawings/${k}.tex}\n\\end{document}\n")
  execute_process(COMMAND ${PDFLATEX} -interaction=nonstopmode -halt-on-error ${k}.tex
    WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE log RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/${k}.pdf)
    message(FATAL_ERROR "pdflatex failed on drawings/${k}.tex:\n${log}")
  endif()
  message(STATUS "drawings/${k}.tex compiled")
endforeach()
