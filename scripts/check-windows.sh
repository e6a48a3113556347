#!/bin/sh
# Builds the Qt-free libraries and their tests for 64-bit Windows with MinGW-w64, GoogleTest
# included (from Debian's source in /usr/src/googletest), and runs the tests under Wine.
# Needs g++-mingw-w64-x86-64-posix and wine64 (scripts/install-deps.sh --tests installs them).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-windows
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# GoogleTest, once per build folder.
if [ ! -f "$out/googletest/prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$out/googletest/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$out/googletest/prefix" -DBUILD_GMOCK=OFF \
        -Dgtest_disable_pthreads=ON >/dev/null
    cmake --build "$out/googletest/build" -j2 --target install >/dev/null
fi

cmake -S . -B "$out/glyphorn" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHORN_PORTABLE_ONLY=ON -DGLYPHORN_WERROR=ON \
    -DGTest_DIR="$out/googletest/prefix/lib/cmake/GTest" >/dev/null
cmake --build "$out/glyphorn" -j2

# The window's Windows files: Debian packages no Qt for MinGW, so they are only compiled against
# this machine's Qt headers (syntax and warnings), which is as far as they can be checked here.
qt_headers=$(pkg-config --cflags-only-I Qt6Core | sed 's/-I/-isystem /g')
for file in app/*_windows.cpp; do
    # shellcheck disable=SC2086 # the header folders are separate words
    x86_64-w64-mingw32-g++-posix -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$root" \
        $qt_headers "$file"
done
echo "== the window's Windows files compile: $(ls app/*_windows.cpp | tr '\n' ' ')"

# A Wine prefix of its own, without the .NET and HTML engines a console test never needs.
export WINEPREFIX="$out/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns Windows' file names into this machine's through the locale's character set: in the
# C locale of a fresh machine a name such as "café.gdf" cannot be made at all. Every Debian system
# has C.UTF-8.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
# One Wine server for all the test processes, ended with the script. Its background services
# start here, away from the pipes through which ctest reads a test's output: a service that
# inherited them would keep them open and make every test run into its timeout.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 </dev/null
ctest --test-dir "$out/glyphorn" --output-on-failure --no-tests=error --timeout 300 -j2
