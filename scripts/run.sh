#!/bin/sh
# Sets up a Debian 12 machine, builds Glyphorn and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/glyphorn
