#!/bin/sh
# Builds the two programs and the Debian package build/glyphorn_<version>_<arch>.deb.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh glyphorn glyphorn-cli icons
cd build
cpack -G DEB
