#!/usr/bin/env bash
# Builds the Debian package and prints its path (alone on stdout):
#   bash scripts/build-deb.sh              # in build-deb/, without tests and benchmarks
#   bash scripts/build-deb.sh build        # from an existing build tree (CI: the tested one)
# Install it with: sudo apt install ./build-deb/kestrova_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
dir=${1:-build-deb}
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKESTROVA_BUILD_BENCH=OFF >&2
fi
rm -f "$dir"/kestrova_*.deb
cmake --build "$dir" -j "$(nproc)" --target package >&2
ls "$dir"/kestrova_*.deb
