# arbre-script --courbes: the picture is well-formed XML with two panels of
# one curve a run, each through every size measured, and the document of
# pgfplots compiles with pdflatex, without an overfull box, to one page.
#   cmake -DPROGRAM=<arbre-script> -DPYTHON=<python3> -DPDFLATEX=<pdflatex> -DWORK=<scratch dir> -P check_courbes.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${PROGRAM} --courbes ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "arbre-script --courbes ended with ${rc}:\n${err}")
endif()
execute_process(COMMAND ${PYTHON} -c [=[
import sys, xml.etree.ElementTree as ET
svg = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == svg + 'svg', root.tag
curves = root.findall('.//' + svg + 'polyline')
assert len(curves) == 8, len(curves)
for c in curves:
    points = [tuple(map(float, p.split(','))) for p in c.get('points').split()]
    assert len(points) == 136, len(points)
    xs = [x for x, _ in points]
    assert xs == sorted(xs) and len(set(xs)) == len(xs), c.get('data-serie')
    w, h = float(root.get('width')), float(root.get('height'))
    assert all(0 <= x <= w and 0 <= y <= h for x, y in points), c.get('data-serie')
assert root.find(svg + 'title').text and root.find(svg + 'desc').text
]=] ${WORK}/courbes.svg RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "courbes.svg is not the picture:\n${err}")
endif()
if(PDFLATEX)
  execute_process(COMMAND ${PDFLATEX} -interaction=nonstopmode -halt-on-error courbes.tex
    WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/courbes.pdf)
    message(FATAL_ERROR "pdflatex failed on courbes.tex:\n${out}")
  endif()
  file(READ ${WORK}/courbes.log log)
  if(log MATCHES "Overfull|Warning" OR NOT log MATCHES "Output written on courbes.pdf \\(1 page")
    message(FATAL_ERROR "courbes.tex compiled with a warning, or not to one page:\n${log}")
  endif()
endif()
