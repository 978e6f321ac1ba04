#!/bin/sh
# Installs the Debian packages that a task needs and this machine lacks,
# saying which; with everything present it installs nothing and touches no
# network.
# The web task also installs the page tests' npm packages, as the lock file
# pins them, when they are not there yet.
#   sh scripts/setup.sh demo|test|bench|coverage|ci|web
set -eu
cd "$(dirname "$0")/.."

demo="g++ cmake make"
test="$demo libgtest-dev libgmock-dev man-db"
bench="$demo libbenchmark-dev libbenchmark-tools python3 python3-matplotlib"
coverage="$test gcovr"
# npm comes with some builds of nodejs, and with Debian's npm package.
web="$demo emscripten node-terser chromium nodejs$(command -v npm >/dev/null || echo ' npm')"
ci="$coverage libbenchmark-dev valgrind clang libclang-rt-14-dev clang-format clang-tidy cppcheck groff-base libc++-14-dev libc++abi-14-dev texlive-latex-base texlive-latex-recommended texlive-pictures texlive-latex-extra lmodern poppler-utils"

case "${1:-}" in
demo) wanted=$demo ;;
test) wanted=$test ;;
bench) wanted=$bench ;;
coverage) wanted=$coverage ;;
ci) wanted=$ci ;;
web) wanted=$web ;;
*)
  echo "usage: sh scripts/setup.sh demo|test|bench|coverage|ci|web" >&2
  exit 2
  ;;
esac

npm_packages() {
  [ "$1" = web ] || return 0
  lock=tests/web/package-lock.json
  installed=tests/web/node_modules/.package-lock.json
  [ -f "$installed" ] && [ "$installed" -nt "$lock" ] && return 0
  echo "installing the page tests' npm packages in tests/web/node_modules" >&2
  npm ci --prefix tests/web --no-audit --no-fund
}

missing=
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -z "$missing" ]; then
  npm_packages "$1"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=
elif command -v sudo >/dev/null 2>&1; then
  as_root=sudo
else
  echo "missing Debian packages:$missing" >&2
  echo "as root, type: apt-get update && apt-get install -y$missing" >&2
  exit 1
fi
echo "installing Debian packages:$missing" >&2
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing </dev/null
npm_packages "$1"
