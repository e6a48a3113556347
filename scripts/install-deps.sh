#!/bin/sh
# Installs what Glyphorn needs on Debian 12 (as root, or through sudo): to build and run it, and
# with --tests also what the whole test suite and the CI checks use.
set -eu
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Building and running: compiler, Qt 6, FreeType, fontconfig and libpng, fonts, rsvg-convert for
# the icon pictures, and dpkg-dev for the Debian package's dependencies.
PACKAGES="g++ cmake ninja-build pkg-config ccache
qt6-base-dev libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core fonts-liberation2
librsvg2-bin dpkg-dev"

# Testing: GoogleTest and Google Benchmark, a C compiler, libgd and PHP with GD (GD's own loaders
# read the converted files), Python's fontTools for the test fonts, more fonts, Xvfb with openbox,
# xdotool and x11-utils for the window under a real window manager, the desktop entry, metainfo
# and manual page validators, clang-format for the format check, and MinGW-w64 with Wine for the
# Windows build of the Qt-free libraries.
TEST_PACKAGES="libgtest-dev libbenchmark-dev gcc libgd-dev php-cli php-gd python3-fonttools
fonts-freefont-ttf xvfb xauth openbox xdotool x11-utils
desktop-file-utils appstream man-db groff-base clang-format
g++-mingw-w64-x86-64-posix wine64"

if [ "${1:-}" = "--tests" ]; then PACKAGES="$PACKAGES $TEST_PACKAGES"; fi

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi
