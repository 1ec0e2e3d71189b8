#!/usr/bin/env bash
# Starts the newest runnable program of a build folder.
set -euo pipefail
build_dir=${1:-build/release}
shift || true
if [ -x "$build_dir/bin/HV2" ]; then
    exec "$build_dir/bin/HV2" "$@"
fi
echo "HV2 is not built yet; nothing to start." >&2
exit 1
