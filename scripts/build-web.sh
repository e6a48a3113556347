#!/bin/sh
# Builds the web page into build-web/: static files that work opened from disk (file://) and from
# any static web host. The conversion is the program's own code compiled to WebAssembly with
# Debian's emscripten, against zlib, libpng, brotli and FreeType built from Debian's source
# packages (apt-get source, from the mirror apt already uses). The libraries are kept in a cache
# outside the clone, one folder per emscripten and source version, so a second build only
# compiles Glyphorn: $GLYPHORN_WEB_CACHE, else $XDG_CACHE_HOME/glyphorn-web, else
# ~/.cache/glyphorn-web.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web
scripts/install-deps.sh --web

# emcc runs its tools under node, which must find Debian's acorn.
export NODE_PATH=/usr/share/nodejs
cache=${GLYPHORN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/glyphorn-web}
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
jobs=2

# Source packages through a private apt setup of deb-src entries for this release: the machine's
# own sources and package lists stay as they are.
apt_dir=$cache/apt-$codename
mkdir -p "$apt_dir/sources.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
scripts/debian-sources.sh >"$apt_dir/sources.d/glyphorn-web.sources"
apt_private() {
    apt-get -o Dir::Etc::SourceParts="$apt_dir/sources.d" -o Dir::Etc::SourceList=/dev/null \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
        -o APT::Sandbox::User="$(id -un)" "$@"
}
if [ ! -d "$apt_dir/src" ] || [ -z "$(ls "$apt_dir/src" 2>/dev/null)" ]; then
    apt_private update -qq
    mkdir -p "$apt_dir/src"
    (cd "$apt_dir/src" && apt_private source --download-only -qq zlib libpng1.6 brotli freetype)
fi

emver=$(emcc -dumpversion)
key=emscripten-$emver
for dsc in "$apt_dir"/src/*.dsc; do key=$key+$(basename "$dsc" .dsc); done
prefix=$cache/$key
if [ ! -f "$prefix/done" ]; then
    echo "== building zlib, libpng, brotli and FreeType for WebAssembly into $prefix"
    work=$prefix.work
    rm -rf "$work" "$prefix"
    mkdir -p "$work" "$prefix/include" "$prefix/lib"
    for dsc in "$apt_dir"/src/*.dsc; do
        (cd "$work" && dpkg-source --no-check -x "$dsc" >/dev/null)
    done
    flags="-O2"
    # zlib's CMakeLists names a Windows resource Debian's source leaves out; its C files need no
    # configuration but what its configure script finds (unistd.h), so they are compiled
    # directly (less the two example programs).
    z=$(ls -d "$work"/zlib-*/)
    for c in "$z"*.c; do
        case $(basename "$c") in example.c | minigzip.c) continue ;; esac
        emcc $flags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$c" -o "$work/zlib-$(basename "$c" .c).o"
    done
    emar rcs "$prefix/lib/libz.a" "$work"/zlib-*.o
    cp "$z"zlib.h "$z"zconf.h "$prefix/include/"
    # Only the decoder of brotli is needed (WOFF2 fonts).
    b=$(ls -d "$work"/brotli-*/)
    for c in "$b"c/common/*.c "$b"c/dec/*.c; do
        emcc $flags -I"$b"c/include -c "$c" -o "$work/brotli-$(basename "$c" .c).o"
    done
    emar rcs "$prefix/lib/libbrotlidec.a" "$work"/brotli-*.o
    cp -r "$b"c/include/brotli "$prefix/include/"
    zlib_args="-DZLIB_INCLUDE_DIR=$prefix/include -DZLIB_LIBRARY=$prefix/lib/libz.a"
    # shellcheck disable=SC2086 # the arguments are separate words
    emcmake cmake -S "$(ls -d "$work"/libpng1.6-*/)" -B "$work/png-build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF $zlib_args \
        >/dev/null
    cmake --build "$work/png-build" -j$jobs --target install >/dev/null
    # shellcheck disable=SC2086
    emcmake cmake -S "$(ls -d "$work"/freetype-*/)" -B "$work/freetype-build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_HARFBUZZ=ON $zlib_args \
        -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
        -DBROTLIDEC_INCLUDE_DIRS="$prefix/include" \
        -DBROTLIDEC_LIBRARIES="$prefix/lib/libbrotlidec.a" >/dev/null
    cmake --build "$work/freetype-build" -j$jobs --target install >/dev/null
    rm -rf "$work"
    touch "$prefix/done"
fi

echo "== building the page into $out"
# The build folder stays beside the page's, which holds only what a web host serves.
emcmake cmake -S . -B "$root/build-web-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGLYPHORN_WERROR=ON -DGLYPHORN_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$root/build-web-cmake" -j$jobs
rm -rf "$out"
mkdir -p "$out"
for f in index.html glyphorn.css page.js preview.js worker.js; do cp "web/$f" "$out/$f"; done
cp "$root/build-web-cmake/glyphorn_web.js" "$out/"
echo "== the page: $out/index.html ($(cat "$out"/*.html "$out"/*.css "$out"/*.js | wc -c) bytes)"
