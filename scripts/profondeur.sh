#!/usr/bin/env bash
# The longest degenerate chain on which every recursive walk completes with
# an 8 MiB stack: a binary search per walk and direction, on the profondeur
# tool of a build directory (default: build).
#   scripts/profondeur.sh [build-dir]
set -euo pipefail
outil="${1:-build}/bench/profondeur"
[ -x "$outil" ] || { echo "no $outil: build first" >&2; exit 1; }
ulimit -s 8192

# A crash is an expected answer here: keep the shell from reporting it.
passe() { ( "$outil" "$1" "$2" "$3" >/dev/null 2>&1; exit $? ) 2>/dev/null; }

pire=0
for marche in rechercher minimum maximum cardinal hauteur parcours_infixe afficher_arbre afficher_arbre_aux1 vider; do
  for sens in montante descendante; do
    # A left chain drawn whole takes quadratic time: afficher_arbre_aux1
    # stands for its deepest line.
    [ "$marche/$sens" = afficher_arbre/descendante ] && continue
    bas=1 haut=$((1 << 23))
    if passe "$haut" "$sens" "$marche"; then
      bas=$haut
    else
      while [ $((haut - bas)) -gt $((bas / 200 + 1)) ]; do
        milieu=$(((bas + haut) / 2))
        if passe "$milieu" "$sens" "$marche"; then bas=$milieu; else haut=$milieu; fi
      done
    fi
    printf '%-20s %-12s %8d\n' "$marche" "$sens" "$bas"
    if [ "$pire" -eq 0 ] || [ "$bas" -lt "$pire" ]; then pire=$bas; fi
  done
done
echo "supported depth: $pire"
