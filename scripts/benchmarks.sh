#!/usr/bin/env bash
# Runs the benchmark suite in full (medians of 5 repetitions, interleaved at
# random so that drift in the machine falls on every structure alike, on one
# core) and writes docs/benchmarks.md and docs/benchmarks.svg from its JSON
# output.
#   scripts/benchmarks.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j --target bench_arbre arbre plancher
coeur=()
command -v taskset >/dev/null && coeur=(taskset -c 1)
"${coeur[@]}" "$build/bench/bench_arbre" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
  --benchmark_out="$build/benchmarks.json" --benchmark_out_format=json
python3 scripts/rapport_benchmarks.py "$build/benchmarks.json" "$build"
