#!/usr/bin/env bash
# Builds Tarvik and its Debian package: build/tarvik_<version>_<arch>.deb. Installs what is
# missing to build first. Install the package with: sudo apt install ./build/tarvik_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${TARVIK_JOBS:-$(nproc)}"
rm -f build/tarvik_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/tarvik_*.deb
