#!/usr/bin/env bash
# Builds and runs the benchmark suite in full, then rewrites the tracked
# files docs/benchmarks.md and docs/benchmarks.svg from its results. Takes
# about twenty minutes; each benchmark is reported as it ends. Needs Google
# Benchmark and python3 with matplotlib (Debian: libbenchmark-dev,
# python3-matplotlib).
#   scripts/benchmarks.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
python3 -c 'import matplotlib' 2>/dev/null ||
  { echo "the report needs python3 with matplotlib; type: sh scripts/setup.sh bench" >&2; exit 1; }
cmake -S . -B "$build" -DARBREB_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j --target benchmarks
echo "running the suite (about twenty minutes); results in $build/benchmarks.json" >&2
# The machine's load, before and after: other work distorts the timings.
load() { cut -d' ' -f1-3 /proc/loadavg; }
before=$(load)
"$build/bench/benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 \
  --benchmark_out="$build/benchmarks.json" --benchmark_out_format=json
ARBREB_BENCH_LOAD="The load averages (1, 5 and 15 minutes) were $before before the suite and $(load) after it, on $(getconf _NPROCESSORS_ONLN) cores." \
  python3 scripts/plot_benchmarks.py "$build/benchmarks.json"
echo "rewrote docs/benchmarks.md and docs/benchmarks.svg" >&2
