#!/bin/sh
# Sets up a Debian 12 or 13 machine, builds the two programs (not the tests) and starts the window.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh glyphorn glyphorn-cli
exec build/glyphorn
