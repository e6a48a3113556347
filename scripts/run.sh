#!/bin/sh
# Sets up a Debian 12 or 13 machine, builds the two programs (not the tests) and starts the window.
# The package manager's and the compiler's output go to build/setup.log; the terminal gets a few
# lines, and the end of that log when something fails.
set -eu
cd "$(dirname "$0")/.."
mkdir -p build
log=build/setup.log
echo "Installing what is missing and building build/glyphorn (the full log: $log)..."
if ! { scripts/install-deps.sh && GLYPHORN_BUILD_TESTS=OFF scripts/build.sh glyphorn glyphorn-cli; } \
    >"$log" 2>&1; then
    tail -n 25 "$log" >&2
    echo "run.sh: setting up or building failed; the whole story is in $log" >&2
    exit 1
fi
echo "Built build/glyphorn and build/glyphorn-cli; starting the window."
exec build/glyphorn
