# Compiles forest fragments that arbre-script -d writes: each in a document
# that loads forest alone (a lone child on each side, negative elements and
# INT_MIN, a tree of 30 nodes, the empty tree, a tree of 100 nodes); a
# marked node as the page writes it; the tree of 100 nodes scaled to the
# line width, in an article and in a beamer frame, without an overfull box;
# a document's own styles arbre and touche, which the fragments keep; the
# touched nodes' shade; the drawings too wide for a frame, which the program
# names; and the default's size on a slide.
#   cmake -DPROGRAM=<arbre-script> -DPDFLATEX=<pdflatex> -DWORK=<scratch dir> -P check_forest.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/lesson.txt
  "inserer 5 -3 8 -2147483648 -1 9\nafficher\nhasard 30 2027\nafficher\nvider\nhasard 100 7\nafficher\n")
execute_process(COMMAND ${PROGRAM} -d ${WORK}/drawings ${WORK}/lesson.txt OUTPUT_QUIET ERROR_VARIABLE warnings
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "arbre-script ended with ${rc}:\n${warnings}")
endif()
# The first drawing with its root marked, as the page marks a step's nodes.
file(READ ${WORK}/drawings/0001.tex fragment)
string(REPLACE "[$5$" "[$5$, touche" marked "${fragment}")
if(marked STREQUAL fragment)
  message(FATAL_ERROR "no root 5 in drawings/0001.tex:\n${fragment}")
endif()
file(WRITE ${WORK}/drawings/marked.tex "${marked}")

# Compiles name.tex, made of the class, the preamble and the body; fails
# unless the log holds each of the wanted texts and none of the unwanted.
function(compile name class preamble body)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "" "WANTED;UNWANTED")
  file(WRITE ${WORK}/${name}.tex
    "\\documentclass{${class}}\n\\usepackage{forest}\n${preamble}\\begin{document}\n${body}\\end{document}\n")
  execute_process(COMMAND ${PDFLATEX} -interaction=nonstopmode -halt-on-error ${name}.tex
    WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/${name}.pdf)
    message(FATAL_ERROR "pdflatex failed on ${name}.tex:\n${out}")
  endif()
  file(READ ${WORK}/${name}.log log)
  foreach(text ${arg_WANTED})
    string(FIND "${log}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}.log lacks \"${text}\":\n${log}")
    endif()
  endforeach()
  foreach(text ${arg_UNWANTED})
    string(FIND "${log}" "${text}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name}.log holds \"${text}\":\n${log}")
    endif()
  endforeach()
  message(STATUS "${name}.tex compiled")
endfunction()

foreach(k 0001 0002 0003 0004 marked)
  compile(${k} article "" "\\input{drawings/${k}.tex}\n")
endforeach()

# A touched node is filled with the SVG's shade: the fill of the marked
# fragment's uncompressed PDF is the touched node's fill in an SVG of -m.
file(WRITE ${WORK}/marks.txt "inserer 5 3\nchemin 3\n")
execute_process(COMMAND ${PROGRAM} -m -d ${WORK}/marks ${WORK}/marks.txt OUTPUT_QUIET RESULT_VARIABLE rc)
file(READ ${WORK}/marks/0001.svg svg)
if(NOT rc EQUAL 0 OR NOT svg MATCHES "class=\"noeud touche\"[^>]*><rect [^>]*fill=\"#(..)(..)(..)\"")
  message(FATAL_ERROR "no touched node in marks/0001.svg (${rc}):\n${svg}")
endif()
# Each channel as pdfTeX writes it: up to five decimals, no trailing zero.
set(rg "")
foreach(channel ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  math(EXPR v "(0x${channel} * 200000 + 255) / 510")
  math(EXPR whole "${v} / 100000")
  math(EXPR decimals "${v} % 100000 + 100000")
  string(SUBSTRING "${decimals}" 1 5 decimals)
  string(REGEX REPLACE "0+$" "" decimals "${decimals}")
  if(decimals STREQUAL "")
    list(APPEND rg "${whole}")
  else()
    list(APPEND rg "${whole}.${decimals}")
  endif()
endforeach()
list(JOIN rg " " rg)
compile(shade article "\\pdfcompresslevel=0\n" "\\input{drawings/marked.tex}\n")
file(STRINGS ${WORK}/shade.pdf fills REGEX " rg *$")
list(TRANSFORM fills STRIP)
list(FIND fills "${rg} rg" at)
if(at EQUAL -1)
  message(FATAL_ERROR "shade.pdf fills with ${fills}, not the SVG's ${rg}")
endif()

set(scaled "\\noindent\\resizebox{\\linewidth}{!}{\\input{drawings/0004.tex}}\n")
compile(scaled_article article "\\usepackage{graphicx}\n" "Un arbre de 100 noeuds:\n\n${scaled}"
  UNWANTED "Overfull")
compile(scaled_beamer beamer "" "\\begin{frame}{Un arbre de 100 noeuds}\n${scaled}\\end{frame}\n"
  UNWANTED "Overfull")

# In a beamer frame, the drawings that pdflatex finds wider than the frame
# at half their size are those that arbre-script named on standard error,
# with the width that pdflatex measures, give or take 1 %.
set(measures "")
foreach(k 0001 0002 0003 0004)
  string(APPEND measures "\\sbox0{\\input{drawings/${k}.tex}}\\typeout{largeur ${k} \\the\\wd0}"
    "\\ifdim\\wd0>2\\linewidth\\typeout{trop large ${k}}\\fi\n")
endforeach()
compile(widths beamer "" "\\begin{frame}\n${measures}\\end{frame}\n")
file(READ ${WORK}/widths.log log)
string(REGEX MATCHALL "trop large [0-9]+" wide "${log}")
string(REGEX MATCHALL "drawings/[0-9]+\\.tex: trop large pour un cadre beamer : [0-9]+ pt" named "${warnings}")
if(NOT wide STREQUAL "trop large 0004" OR NOT named MATCHES "^drawings/0004\\.tex: [^;]*$")
  message(FATAL_ERROR "pdflatex finds too wide: ${wide}; arbre-script named:\n${warnings}")
endif()
string(REGEX MATCH "largeur 0004 ([0-9]+)" _ "${log}")
set(measured ${CMAKE_MATCH_1})
string(REGEX MATCH ": ([0-9]+) pt" _ "${named}")
math(EXPR off "(${CMAKE_MATCH_1} - ${measured}) * 100")
if(off GREATER measured OR off LESS -${measured})
  message(FATAL_ERROR "arbre-script gives ${CMAKE_MATCH_1} pt; pdflatex measures ${measured} pt")
endif()

# A document's styles, defined before the first fragment, are the ones used.
set(own "\\forestset{arbre/.style={TeX={\\typeout{arbre du document}}, for tree={draw=none}},\n  touche/.style={TeX={\\typeout{touche du document}}}}\n")
compile(own_styles article "${own}" "\\input{drawings/marked.tex}\n\\input{drawings/0002.tex}\n"
  WANTED "arbre du document" "touche du document")

# The default on a slide: the six nodes on three levels take half its width
# and two fifths of its height at least (an older default took 42 % and 27 %);
# and the fragment is the picture alone, with no space before or after it.
compile(slide beamer ""
  "\\begin{frame}\n\\setbox0\\hbox{\\input{drawings/0001.tex}}\\usebox0\n\\ifdim5\\ht0<2\\textheight\\typeout{trop petit}\\fi\\ifdim2\\wd0<\\textwidth\\typeout{trop petit}\\fi\n\\setbox2\\hbox{\\unhcopy0\\unskip\\global\\setbox4\\lastbox}\\ifdim\\wd4=\\wd0\\else\\typeout{espace autour}\\fi\n\\end{frame}\n"
  UNWANTED "trop petit" "espace autour" "Overfull")

# The teacher's guide's example of a document's styles compiles with the fragments.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../docs/teacher_guide.md readme)
string(REGEX MATCH "```latex\n([^`]*)```" example "${readme}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "no LaTeX example in the teacher's guide")
endif()
string(REGEX REPLACE "\n *" "\n" example "${CMAKE_MATCH_1}")
compile(readme_styles article "${example}" "\\input{drawings/marked.tex}\n\\input{drawings/0001.tex}\n")
