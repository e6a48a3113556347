#!/bin/sh
# Configures and builds Glyphorn into build/: scripts/build.sh [target...] builds the targets
# named (glyphorn, glyphorn-cli...), or everything, tests included, when none is named.
# Warnings are errors here, as in CI. It builds on every core (GLYPHORN_JOBS=N for fewer) and
# with the tests unless GLYPHORN_BUILD_TESTS=OFF (run.sh, which installs no GoogleTest).
set -eu
cd "$(dirname "$0")/.."
jobs=${GLYPHORN_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHORN_WERROR=ON \
    -DGLYPHORN_BUILD_TESTS="${GLYPHORN_BUILD_TESTS:-ON}" >/dev/null
if [ $# -gt 0 ]; then
    cmake --build build -j"$jobs" --target "$@"
else
    cmake --build build -j"$jobs"
fi
