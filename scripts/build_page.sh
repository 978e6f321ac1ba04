#!/bin/sh
# Rebuilds the page that the repository keeps, docs/arbre-script.html: the
# interpreter in WebAssembly with the page's files, the examples and the
# learner's guide's glossary. The page's tests fail while the kept copy differs.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh web
cmake --preset web >/dev/null
cmake --build --preset web --target page
cp build-web/arbre-script.html docs/arbre-script.html
echo "docs/arbre-script.html rebuilt"
