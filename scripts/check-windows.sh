#!/bin/sh
# The Windows checks, under Wine: the Qt-free libraries and their tests built for 64-bit Windows
# with MinGW-w64, GoogleTest included (from Debian's source in /usr/src/googletest); then the zip
# of both programs (scripts/build-windows.sh), unpacked afresh, whose glyphorn-cli.exe must write
# the Linux build's bytes and whose glyphorn.exe is driven on an X server of its own.
# What it needs beyond the test packages (Wine's fonts among them) comes from
# scripts/install-deps.sh --windows.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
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

# A Wine prefix of its own, without the .NET and HTML engines a console test never needs.
export WINEPREFIX="$out/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns Windows' file names into this machine's through the locale's character set: in the
# C locale of a fresh machine a name such as "café.gdf" cannot be made at all. Every Debian system
# has C.UTF-8.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
# Windows keeps its system fonts in its font folder, and Wine keeps its own elsewhere, so the ones
# a Western Windows has there are put there, in a prefix made afresh for every run: the TrueType
# fonts, and the bitmap fonts of code page 1252 at 96 dpi ("MS Sans Serif" is sserife.fon). Wine's
# other pages' bitmap fonts share those families, and its bitmap-only TrueType copies of them are
# its own.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
(cd /usr/share/wine/fonts && cp marlett.ttf symbol.ttf tahoma.ttf tahomabd.ttf webdings.ttf \
    wingding.ttf sserife.fon coure.fon smalle.fon vgasys.fon vgafix.fon "$fonts/")
# One Wine server for all the test processes, ended with the script. Its background services
# start here, away from the pipes through which ctest reads a test's output: a service that
# inherited them would keep them open and make every test run into its timeout.
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 </dev/null
# The family the window test picks, all of its files as on Linux, installed as Windows installs a
# font: the file in the font folder and its name in the registry. The font dialog lists only
# registered fonts.
for file in /usr/share/fonts/truetype/dejavu/DejaVuSerif*.ttf; do
    cp "$file" "$fonts/"
    /usr/lib/wine/wine64 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
        /v "$(fc-scan --format '%{fullname[0]}' "$file") (TrueType)" /t REG_SZ \
        /d "$(basename "$file")" /f >/dev/null 2>&1 </dev/null
done
ctest --test-dir "$out/glyphorn" --output-on-failure --no-tests=error --timeout 300 -j2

# Both programs and their zip; the Linux converter whose bytes they must match.
scripts/build-windows.sh
scripts/build.sh glyphorn-cli
version=$(sed -n 's/^project(glyphorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
unpacked=$out/unpacked
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$out/glyphorn-$version-windows-x64.zip")
programs=$unpacked/glyphorn-$version-windows-x64

echo "== glyphorn-cli.exe against the Linux build"
tests/windows_cli_test.sh build/glyphorn-cli "$programs"
echo "== glyphorn.exe on an X server with a window manager"
tests/on_own_display.sh 1280x1024x24 tests/windows_window_test.sh build/glyphorn-cli "$programs"
