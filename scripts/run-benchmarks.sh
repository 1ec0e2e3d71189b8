#!/usr/bin/env bash
# Runs every benchmark program of a build folder.
set -euo pipefail
build_dir=${1:-build/release}
for program in "$build_dir"/bin/*_bench; do
    [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" --benchmark_min_time=0.2
done
