#!/bin/sh
# Configures and builds Glyphorn into build/: scripts/build.sh [target...] builds the targets
# named (glyphorn, glyphorn-cli...), or everything, tests included, when none is named.
# Warnings are errors here, as in CI.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHORN_WERROR=ON >/dev/null
if [ $# -gt 0 ]; then
    cmake --build build -j2 --target "$@"
else
    cmake --build build -j2
fi
