#!/usr/bin/env bash
# Line and branch coverage of src/ by the test suite: a report to read.
# Writes build-cov/coverage/index.html and prints the summary.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v gcovr >/dev/null || { echo "gcovr is needed (Debian: apt-get install gcovr)" >&2; exit 1; }
find build-cov -name '*.gcda' -delete 2>/dev/null || true
cmake --workflow --preset coverage
mkdir -p build-cov/coverage
gcovr --root . --filter 'src/' --object-directory build-cov \
  --txt --html-details build-cov/coverage/index.html --print-summary
