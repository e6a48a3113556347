#!/bin/sh
# Sets up a Debian 12 machine, builds Glyphorn and runs the whole test suite headless.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
ctest --test-dir build --output-on-failure --timeout 300 -j2
