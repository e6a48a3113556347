#!/bin/sh
# Installs what Glyphorn needs to build, test and run on Debian 12 (as root, or through sudo).
set -eu
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES="gcc g++ cmake ninja-build pkg-config ccache
qt6-base-dev libgtest-dev libbenchmark-dev libgd-dev
libfreetype-dev libfontconfig-dev libpng-dev python3-fonttools
fonts-dejavu-core fonts-liberation2 fonts-freefont-ttf xvfb xauth
php-cli php-gd"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi
