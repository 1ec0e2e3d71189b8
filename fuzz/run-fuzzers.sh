#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a while.
#   fuzz/run-fuzzers.sh [BUILD_DIR] [SECONDS]        (make fuzz FUZZ_SECONDS=600)
# FUZZ_TARGETS="settings image" runs only those. Each target grows its own corpus in
# BUILD_DIR/corpus/<target> from fuzz/seeds/<target>; a finding (crash, sanitizer report,
# timeout, leak, out-of-memory) lands in BUILD_DIR/findings/<target>/. Copy the finding's input
# into fuzz/regressions/<target>/ when it is fixed, so `make test` replays it from then on.
# The fuzzers run at the lowest priority; the exit status is 1 when any target found something.
# An input counts as a hang after 60 s: on a busy shared machine a fuzzer at the lowest priority
# may wait several seconds for the processor even on quick inputs.
set -u
cd "$(dirname "$0")/.."
build_dir=${1:-build/fuzz}
seconds=${2:-60}
targets=${FUZZ_TARGETS:-$(sed -n 's/^hv_fuzz_target(\([a-z_]*\).*/\1/p' fuzz/targets.cmake)}

launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHV_BUILD_FUZZERS=ON -DHV_BUILD_BENCHMARKS=OFF "${launcher[@]}" > /dev/null || exit 2
fuzzers=()
for target in $targets; do fuzzers+=("${target}_fuzz"); done
cmake --build "$build_dir" --target "${fuzzers[@]}" || exit 2

# Readers that take a path get their input through a file; a memory file system spares the disk
# (and the settings target's synced writes) thousands of writes a second.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

failed=0
for target in $targets; do
    corpus="$build_dir/corpus/$target"
    findings="$build_dir/findings/$target"
    log="$build_dir/logs/$target.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    echo "== $target: $seconds s"
    QT_QPA_PLATFORM=offscreen nice -n 19 "$build_dir/bin/${target}_fuzz" \
        -max_total_time="$seconds" -timeout=60 -rss_limit_mb=3072 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "fuzz/seeds/$target" > "$log" 2>&1
    status=$?
    grep -E '^stat::(number_of_executed_units|new_units_added)|^Done' "$log" | sed 's/^/   /'
    echo "   corpus: $(ls "$corpus" | wc -l) inputs; log: $log"
    if [ $status -ne 0 ]; then
        echo "   FINDING (exit $status): $(ls -t "$findings" | head -1)"
        failed=1
    fi
done
exit $failed
