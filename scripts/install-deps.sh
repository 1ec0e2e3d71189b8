#!/usr/bin/env bash
# Installs the Debian 12 packages Halvane builds, tests and runs with, plus any package named on
# the command line (e.g. clang-format). Needs only bash, dpkg and apt-get, so it works on a bare
# Debian system before make, CMake or a compiler are there. Runs apt-get as root, or through sudo.
# Idempotent: asks apt only for what is missing, and does nothing when all is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev
    libopenimageio-dev openimageio-tools libopenexr-dev libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev parallel
    fonts-dejavu-core xvfb xauth
    # The renderer the light-rig tests render with (headless, Cycles on the CPU).
    blender
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Run this command as root (or install sudo) so that apt-get can install them." >&2
        exit 1
    fi
    as_root=(sudo)
fi

echo "Installing the missing Debian packages (a few minutes on a new system): ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
