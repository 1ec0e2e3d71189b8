#!/usr/bin/env bash
# Halvane's set-up and build commands. Needs only bash and apt: on a bare Debian 12 it installs
# the compiler, CMake, Ninja and the libraries first (as root, or through sudo), then builds.
#
#   ./halvane.sh run [HV2 options]   installs what is missing, builds the programs (not the tests
#                                    and benchmarks), and starts HV2
#   ./halvane.sh test                installs what is missing, builds, and runs every test
#   ./halvane.sh build               installs what is missing and builds
#   ./halvane.sh bench               builds and runs the benchmarks
#   ./halvane.sh format              applies .clang-format to the C++ files
#   ./halvane.sh deps                installs the missing Debian packages only
#
# Options, as NAME=VALUE arguments or in the environment:
#   BUILD_TYPE=Release|Debug   (default Release; the build folder is build/release or build/debug)
#   SANITIZE=1                 AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize
#   JOBS=N                     parallel compile jobs (default: the number of cores)
#   BUILD_DIR=DIR              another build folder
# The Makefile's targets (make run, make test, ...) call this script with the same options.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    sed -n '2,18s/^# \{0,1\}//p' "$0"
}

command=${1:-}
if [ -z "$command" ]; then
    usage
    exit 2
fi
shift

# NAME=VALUE options before the program's own arguments.
while [ $# -gt 0 ]; do
    case "$1" in
        BUILD_TYPE=* | SANITIZE=* | JOBS=* | BUILD_DIR=*) export "${1?}" ;;
        *) break ;;
    esac
    shift
done

BUILD_TYPE=${BUILD_TYPE:-Release}
SANITIZE=${SANITIZE:-0}
JOBS=${JOBS:-$(nproc)}
if [ "$SANITIZE" = 1 ]; then
    BUILD_DIR=${BUILD_DIR:-build/sanitize}
    cmake_flags=(-DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_BUILD_BENCHMARKS=OFF)
else
    BUILD_DIR=${BUILD_DIR:-build/$(echo "$BUILD_TYPE" | tr '[:upper:]' '[:lower:]')}
    cmake_flags=(-DCMAKE_BUILD_TYPE="$BUILD_TYPE")
fi

# build [TARGET]: everything, or one target (hv_programs: the programs, assets and manual).
build() {
    bash scripts/install-deps.sh
    cmake -S . -B "$BUILD_DIR" -G Ninja "${cmake_flags[@]}" > /dev/null
    cmake --build "$BUILD_DIR" -j "$JOBS" ${1:+--target "$1"}
}

case "$command" in
    deps)
        bash scripts/install-deps.sh
        ;;
    build)
        build
        ;;
    run)
        build hv_programs
        bash scripts/run.sh "$BUILD_DIR" "$@"
        ;;
    test)
        build
        cd "$BUILD_DIR"
        ctest --output-on-failure -j "$JOBS"
        ;;
    bench)
        build
        bash scripts/run-benchmarks.sh "$BUILD_DIR"
        ;;
    format)
        bash scripts/install-deps.sh clang-format
        find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i
        ;;
    help | -h | --help)
        usage
        ;;
    *)
        echo "halvane.sh: unknown command \"$command\"" >&2
        usage >&2
        exit 2
        ;;
esac
