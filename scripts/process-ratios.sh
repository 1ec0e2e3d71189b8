#!/usr/bin/env bash
# Whole-process ratios of the batch command against OpenEXR's own tools (Debian: openexr), as
# docs/benchmarks.md quotes them. Each pair runs in turn (A B A B ...) after a warm-up, each
# side 20 times in a row; the figure is the median over the pairs of A's processor time (user +
# system, from /usr/bin/time) over B's, so that a machine whose speed drifts still compares
# fairly. The times printed are those of 20 runs.
#
#   scripts/process-ratios.sh [BUILD_DIR] [MAP.exr] [RUNS]
#
# MAP.exr: a 1024 x 512 EXR (default: tests/data/envs/studio.exr, 1024 x 512).
#
# With LIBRARY_MAPS=N (e.g. 200) it also compares a library run of N maps with --preview against
# the same run without it (--jobs 1, each side once a pair, LIBRARY_RUNS pairs, default 3): the
# maps are copies of the EXR files in LIBRARY_FROM (default: tests/data/envs), made in a
# temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
map=${2:-tests/data/envs/studio.exr}
runs=${3:-11}
batch=$build_dir/bin/hv2-batch
for tool in exrheader exrmakepreview; do
    command -v "$tool" > /dev/null || {
        echo "$tool is missing: install Debian's openexr package" >&2
        exit 1
    }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# cpu seconds of 20 runs of the command in a row (/usr/bin/time counts in hundredths of a
# second, too coarse for one run of a tool that takes a few milliseconds)
repeat=20
cpu() {
    /usr/bin/time -f '%U %S' -o "$work/time" \
        sh -c 'n=$1; shift; i=0; while [ $i -lt $n ]; do "$@"; i=$((i + 1)); done' \
        sh "$repeat" "$@" > /dev/null 2>&1 || true
    awk '{ printf "%.4f\n", $1 + $2 }' "$work/time"
}

# ratio NAME -- A... -- B...: the median of A's cpu over B's, pair by pair
ratio() {
    local name=$1
    shift 2
    local a=() b=()
    while [ "$1" != -- ]; do
        a+=("$1")
        shift
    done
    shift
    b=("$@")
    cpu "${a[@]}" > /dev/null
    cpu "${b[@]}" > /dev/null
    for _ in $(seq "$runs"); do
        echo "$(cpu "${a[@]}") $(cpu "${b[@]}")"
    done > "$work/pairs"
    median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
    local ratio acpu bcpu
    ratio=$(awk '{ print ($2 > 0 ? $1 / $2 : 0) }' "$work/pairs" | median)
    acpu=$(awk '{ print $1 }' "$work/pairs" | median)
    bcpu=$(awk '{ print $2 }' "$work/pairs" | median)
    printf '%-48s A %s s  B %s s  A/B %.2f (median of %d pairs)\n' "$name" "$acpu" "$bcpu" \
        "$ratio" "$runs"
}

ratio "hv2-batch --version / exrheader" -- "$batch" --version -- exrheader "$map"
ratio "hv2-batch median-cut:64 --rig / exrmakepreview" -- \
    "$batch" "$map" median-cut:64 --rig "$work/r.json" -- \
    exrmakepreview "$map" "$work/preview.exr"

if [ -n "${LIBRARY_MAPS:-}" ]; then
    mkdir -p "$work/maps" "$work/out"
    sources=("${LIBRARY_FROM:-tests/data/envs}"/*.exr)
    for i in $(seq "$LIBRARY_MAPS"); do
        source=${sources[$(((i - 1) % ${#sources[@]}))]}
        cp "$source" "$work/maps/$(basename "$source" .exr)_$i.exr"
    done
    ls "$work"/maps/*.exr > "$work/list"
    repeat=1 runs=${LIBRARY_RUNS:-3} ratio "library of $LIBRARY_MAPS maps: --preview / without" -- \
        "$batch" --list "$work/list" median-cut:64 --rig "$work/out/{name}.json" \
        --preview "$work/out/{name}.png" --jobs 1 --quiet -- \
        "$batch" --list "$work/list" median-cut:64 --rig "$work/out/{name}.json" --jobs 1 --quiet
fi
