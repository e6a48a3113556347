#!/bin/sh
# Installs what Glyphorn needs on Debian 12 (bookworm) or Debian 13 (trixie), as root or through
# sudo: to build and run it, with --web also what the web page's build and its browser test need,
# with --bench what the benchmark scripts use, with --windows only what scripts/build-windows.sh
# needs, and with --tests everything the whole test suite and the CI checks use, the web page
# included. Every name below is the same on both releases (checked with apt-cache policy on each).
set -eu
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The fonts: those the program falls back on, and those the tests pick faces from (weights and
# widths, a variable font, PCF bitmap fonts in every code page Debian packages them in, a family in
# separate files, CFF faces for the quality benchmark, OpenType and Type 1 files for the web page's
# test). The tests see these and their own fixtures only, whatever else the machine has
# (tests/write_fonts_conf.sh, which asks for this list with --font-packages).
FONT_PACKAGES="fonts-dejavu-core fonts-liberation2"
TEST_FONT_PACKAGES="fonts-freefont-ttf fonts-dejavu-extra fonts-inter-variable xfonts-base
fonts-crosextra-carlito xfonts-75dpi xfonts-100dpi xfonts-terminus fonts-urw-base35"
if [ "${1:-}" = "--font-packages" ]; then
    echo $FONT_PACKAGES $TEST_FONT_PACKAGES
    exit 0
fi

# Building and running: compiler, Qt 6 with its platform plugins (the window's xcb and the tests'
# offscreen), FreeType, fontconfig and libpng, fonts, rsvg-convert for the icon pictures, and
# dpkg-dev and file for the Debian package's dependencies.
PACKAGES="g++ cmake ninja-build pkg-config ccache
qt6-base-dev qt6-qpa-plugins libfreetype-dev libfontconfig-dev libpng-dev
$FONT_PACKAGES librsvg2-bin dpkg-dev file"

# Testing: GoogleTest and Google Benchmark, a C compiler, libgd and PHP with GD (GD's own loaders
# read the converted files), Python's fontTools with brotli for the test fonts (WOFF2 too), the
# test fonts (weights and widths, a variable font, PCF bitmap fonts in every code page Debian
# packages them in, a family in separate files, CFF faces for the quality benchmark, OpenType and
# Type 1 files for the web page's and the Windows tests), Xvfb with openbox, xdotool, x11-utils,
# wmctrl and xrandr (x11-xserver-utils, for two monitors) for the window under a real window
# manager, qt6ct for a desktop theme's font, the desktop entry, metainfo and manual page
# validators, the MIME database with GLib's gio (which type a .fon file gets), lintian for the
# Debian package, clang-format 19 for the format check (the one version whose verdict counts:
# other versions format some lines differently), MinGW-w64 with Wine for the Windows build and its
# tests, Wine's own fonts (its .fon bitmap fonts, which tests read on Linux too; wine64 only
# recommends them), and bindfs for a FUSE mount, a file system without unnamed temporary files.
TEST_PACKAGES="libgtest-dev libbenchmark-dev gcc libgd-dev php-cli php-gd python3-fonttools
python3-brotli $TEST_FONT_PACKAGES
xvfb xauth openbox xdotool x11-utils x11-xserver-utils wmctrl qt6ct
desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db groff-base lintian
clang-format-19
g++-mingw-w64-x86-64-posix wine64 fonts-wine bindfs"

# Benchmarks (scripts/bench-*.sh): hyperfine, GNU time and strace for the measures, otf2bdf and
# libgd-tools' bdftogd for the classic route, and a C compiler with FreeType for the floor program.
BENCH_PACKAGES="hyperfine time strace otf2bdf libgd-tools g++ libfreetype-dev"

# The Windows build (scripts/build-windows.sh): the cross compiler and zlib for it, autotools and
# gperf for fontconfig's sources, the host Qt's tools, the development packages whose versions name
# the sources it builds, Wine with its own fonts for the tests, and zip.
WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev autoconf automake libtool gettext
autopoint gperf make cmake ninja-build pkg-config dpkg-dev qt6-base-dev qt6-base-dev-tools
libfreetype-dev libpng-dev libfontconfig-dev libexpat1-dev wine64 fonts-wine zip unzip"

# The web page: emscripten with the JavaScript parser its tools need, dpkg-dev to unpack the source
# packages of the libraries it is compiled against, and Chromium with node for its browser test
# (with the sandbox helper that lets a normal user's Chromium sandbox itself where the kernel
# gives it no user namespaces). The test drives Chromium with node alone: nothing comes from npm.
WEB_PACKAGES="emscripten node-acorn dpkg-dev chromium chromium-sandbox nodejs"

release=unknown
if [ -r /etc/os-release ]; then
    release=$(. /etc/os-release && echo "${ID:-}:${VERSION_ID:-}")
    case $release in
    debian:12 | debian:13) ;;
    *) echo "install-deps.sh: made for Debian 12 and 13, this is ${release}; trying anyway" >&2 ;;
    esac
fi

# The fuzzers (scripts/fuzz.sh): Debian's clang and its libFuzzer and sanitizer runtimes, whose
# package carries the release's clang version (14 on Debian 12, 19 on Debian 13).
case $release in
debian:13) TEST_PACKAGES="$TEST_PACKAGES clang libclang-rt-19-dev" ;;
*) TEST_PACKAGES="$TEST_PACKAGES clang libclang-rt-14-dev" ;;
esac

case "${1:-}" in
--tests) PACKAGES="$PACKAGES $TEST_PACKAGES $WEB_PACKAGES" ;;
--web) PACKAGES="$PACKAGES $WEB_PACKAGES" ;;
--bench) PACKAGES="$PACKAGES $BENCH_PACKAGES" ;;
--windows) PACKAGES="$WINDOWS_PACKAGES" ;;
esac

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    # Another apt run (an unattended upgrade, a second build) may hold the package lock: wait for
    # it rather than fail.
    wait_lock="-o DPkg::Lock::Timeout=600"
    $SUDO apt-get $wait_lock update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get $wait_lock install -y -qq \
        --no-install-recommends $missing
fi
