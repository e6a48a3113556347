#!/bin/sh
# Cross-builds glyphorn.exe and glyphorn-cli.exe for 64-bit Windows on Debian 12 or 13, as root or
# through sudo, and packs them into build-windows/glyphorn-<version>-windows-x64.zip.
#
# Everything comes from Debian: MinGW-w64 and zlib for MinGW as packages, and Qt's qtbase,
# FreeType, libpng, expat and fontconfig as Debian's own source packages, of the very versions
# this machine's Linux build uses (Qt must match the installed host Qt, whose moc, rcc and uic the
# cross build runs; the same FreeType draws the same pixels). They are built once into a cache
# outside the clone, named after their versions, which later runs reuse:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/glyphorn/windows-<versions>/prefix
# GLYPHORN_JOBS sets the parallel jobs of the library builds (2 unless set).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-windows
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${GLYPHORN_JOBS:-2}

scripts/install-deps.sh --windows

# The source version behind an installed binary package.
source_version() {
    dpkg-query -W -f='${source:Version}' "$1"
}
qt_version=$(source_version qt6-base-dev)
freetype_version=$(source_version libfreetype-dev)
png_version=$(source_version libpng-dev)
expat_version=$(source_version libexpat1-dev)
fontconfig_version=$(source_version libfontconfig-dev)
mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
# The recipe's own revision goes into the name too: change it when the way they are built changes.
recipe=2
key=$(echo "qt$qt_version-ft$freetype_version-png$png_version-expat$expat_version-fc$fontconfig_version-gcc$mingw_version-r$recipe" | tr -c 'A-Za-z0-9.+\n-' '_')
cache=${XDG_CACHE_HOME:-$HOME/.cache}/glyphorn/windows-$key
prefix=$cache/prefix

# apt-get or apt-cache (the first argument) with the private source list.
private_apt() {
    command=$1
    shift
    "$command" -o Dir::Etc::SourceParts="$cache/apt/sources" -o Dir::Etc::SourceList=/dev/null \
        -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt" \
        -o Dir::Cache::Archives="$cache/apt/archives" -o APT::Sandbox::User=root "$@"
}

# The version of a source package to fetch: the installed one where the mirror still has it, else
# the newest Debian revision of the same upstream release (for a machine that has not taken the
# latest security update yet).
available_version() {
    name=$1 version=$2
    versions=$(private_apt apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p')
    best=""
    for v in $versions; do
        [ "$v" = "$version" ] && { echo "$v"; return 0; }
        if [ "${v%-*}" = "${version%-*}" ] &&
            { [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; }; then
            best=$v
        fi
    done
    if [ -z "$best" ]; then
        echo "build-windows.sh: the mirror has no source of $name ${version%-*}" >&2
        return 1
    fi
    echo "$best"
}

# Debian's source packages through a private list of deb-src entries, so the machine's own apt
# configuration and package lists stay as they are.
fetch_sources() {
    apt_dir=$cache/apt
    mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$cache/src"
    "$root/scripts/debian-sources.sh" >"$apt_dir/sources/debian-src.sources"
    private_apt apt-get update -qq
    wanted=""
    for pair in "qt6-base=$qt_version" "freetype=$freetype_version" "libpng1.6=$png_version" \
        "expat=$expat_version" "fontconfig=$fontconfig_version"; do
        wanted="$wanted ${pair%%=*}=$(available_version "${pair%%=*}" "${pair#*=}")"
    done
    # shellcheck disable=SC2086 # one word per package
    (cd "$cache/src" && private_apt apt-get source --download-only -qq $wanted)
    # apt checked every file against the signed index it fetched, so the signatures of the .dsc
    # files (whose keys this machine need not have) are not checked again.
    for dsc in "$cache"/src/*.dsc; do
        name=$(basename "$dsc" .dsc)
        rm -rf "$cache/src/$name"
        logged sources dpkg-source --no-check -x "$dsc" "$cache/src/$name"
    done
    touch "$cache/src/fetched"
}

# The unpacked source folder of a source package.
source_dir() {
    ls -d "$cache/src/$1"_*/ | head -n 1
}

# Runs a command (after the library's name) with its output in the library's log, which is shown
# when the command fails.
logged() {
    log=$cache/$1.log
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "build-windows.sh: failed: $* (the whole output is in $log)" >&2
        exit 1
    fi
}

cmake_library() { # name source-folder cmake-options...
    name=$1 src=$2
    shift 2
    [ -f "$cache/$name.done" ] && return 0
    echo "== building $name for Windows"
    rm -rf "$cache/build/$name" "$cache/$name.log"
    logged "$name" cmake -S "$src" -B "$cache/build/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGLYPHORN_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    logged "$name" cmake --build "$cache/build/$name" -j"$jobs"
    logged "$name" cmake --install "$cache/build/$name"
    rm -rf "$cache/build/$name"
    touch "$cache/$name.done"
}

build_fontconfig() {
    [ -f "$cache/fontconfig.done" ] && return 0
    echo "== building fontconfig for Windows"
    src=$(source_dir fontconfig)
    rm -rf "$cache/build/fontconfig" "$cache/fontconfig.log"
    mkdir -p "$cache/build/fontconfig"
    # Debian's patches change Makefile.am files, so the build files are made again from them, as
    # Debian's own build of the package does.
    logged fontconfig sh -c 'cd "$1" && autoreconf -fi' sh "$src"
    # A static FreeType names none of its own dependencies: libpng and zlib follow it.
    # shellcheck disable=SC2016 # the inner shell expands them
    logged fontconfig sh -c 'cd "$1" && shift && exec "$@"' sh "$cache/build/fontconfig" \
        "$src/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared \
        --enable-static --disable-docs --disable-nls --disable-cache-build \
        CC=x86_64-w64-mingw32-gcc-posix FREETYPE_CFLAGS="-I$prefix/include/freetype2" \
        FREETYPE_LIBS="-L$prefix/lib -lfreetype -lpng16 -lz" EXPAT_CFLAGS="-I$prefix/include" \
        EXPAT_LIBS="-L$prefix/lib -lexpat" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
    logged fontconfig make -C "$cache/build/fontconfig" -j"$jobs"
    logged fontconfig make -C "$cache/build/fontconfig" install
    rm -rf "$cache/build/fontconfig"
    touch "$cache/fontconfig.done"
}

build_libraries() {
    [ -f "$cache/complete" ] && return 0
    [ -f "$cache/src/fetched" ] || fetch_sources
    mkdir -p "$prefix"
    cmake_library libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF
    cmake_library freetype "$(source_dir freetype)" -DBUILD_SHARED_LIBS=OFF \
        -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    # Debian's patches test "#if XML_DTD == 1", which needs a value, not just a definition.
    expat_src=$(source_dir expat)expat
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_src/expat_config.h.cmake"
    cmake_library expat "$expat_src" -DBUILD_SHARED_LIBS=OFF -DEXPAT_SHARED_LIBS=OFF \
        -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
        -DEXPAT_BUILD_DOCS=OFF
    build_fontconfig
    # Core, Gui and Widgets only, with Qt's own copies of the libraries Debian has no MinGW
    # build of. Debian's source leaves out the Wacom tablet header the tablet events need, and
    # Qt 6.4's Windows plugin does not build with dynamic OpenGL left on once OpenGL is off.
    cmake_library qtbase "$(source_dir qt6-base)" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_testlib=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_jpeg=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    rm -rf "$cache/build" "$cache/apt"
    touch "$cache/complete"
}

# The programs, against those libraries. Static libraries name none of their own dependencies, so
# fontconfig's and FreeType's follow everything else on the link line.
build_programs() {
    echo "== building glyphorn.exe and glyphorn-cli.exe"
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake --fresh -S "$root" -B "$out/programs" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGLYPHORN_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DGLYPHORN_WERROR=ON -DGLYPHORN_BUILD_TESTS=OFF \
        -DCMAKE_EXE_LINKER_FLAGS="-static -s" -DZLIB_USE_STATIC_LIBS=ON -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_CXX_STANDARD_LIBRARIES="$prefix/lib/libfontconfig.a $prefix/lib/libexpat.a \
$prefix/lib/libfreetype.a $prefix/lib/libpng16.a -lz" >/dev/null
    cmake --build "$out/programs" -j"$jobs" --target glyphorn glyphorn-cli
}

# The DLLs a Windows program or library loads that are not the system's own: Qt's, and the
# compiler's run-time libraries Qt's DLLs use. Prints their paths, each once.
needed_dlls() {
    search="$prefix/bin $(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
/usr/x86_64-w64-mingw32/lib"
    todo="$*" seen=""
    while [ -n "$todo" ]; do
        # shellcheck disable=SC2086 # one word per file
        set -- $todo
        file=$1
        shift
        todo="$*"
        for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            for dir in $search; do
                if [ -f "$dir/$dll" ]; then
                    case " $seen " in
                    *" $dir/$dll "*) ;;
                    *) seen="$seen $dir/$dll" todo="$todo $dir/$dll" ;;
                    esac
                    break
                fi
            done
        done
    done
    echo "$seen"
}

# The folder that unpacks from the zip: the programs, the DLLs and Qt plugins they load (the
# platform and the styles; Qt looks for them in folders beside the program), fontconfig's
# configuration for Windows' font folders in "fonts" beside the programs (where a static
# fontconfig looks for it), the README and the licence.
pack() {
    version=$(sed -n 's/^project(glyphorn VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
    name=glyphorn-$version-windows-x64
    folder=$out/$name
    rm -rf "$folder" "$out/$name.zip"
    mkdir -p "$folder/platforms" "$folder/styles" "$folder/fonts"
    cp "$out/programs/glyphorn.exe" "$out/programs/glyphorn-cli.exe" "$folder/"
    cp "$prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
    # Every style plugin this Qt built (qwindowsvistastyle in Qt 6.4; Qt 6.8 names it otherwise).
    cp "$prefix"/plugins/styles/*.dll "$folder/styles/"
    for dll in $(needed_dlls "$folder"/*.exe "$folder"/platforms/*.dll "$folder"/styles/*.dll); do
        cp "$dll" "$folder/"
    done
    x86_64-w64-mingw32-strip --strip-unneeded "$folder"/*.dll "$folder"/*/*.dll
    # Windows' font folders only: not the Unix folders fontconfig also names, which on Windows
    # are paths on the current drive ("/usr/share/fonts" is Wine's view of Linux's fonts).
    sed -e '/<dir prefix="xdg">/d' -e '/<dir>~\/\.fonts<\/dir>/d' -e '/<cachedir prefix="xdg">/d' \
        -e '/<cachedir>~\/\.fontconfig<\/cachedir>/d' "$prefix/etc/fonts/fonts.conf" \
        >"$folder/fonts/fonts.conf"
    cp -RL "$prefix/etc/fonts/conf.d" "$folder/fonts/"
    cp "$root/README.md" "$root/LICENSE" "$folder/"
    (cd "$out" && zip -qr9X "$name.zip" "$name")
    echo "== $out/$name.zip: $(stat -c %s "$out/$name.zip") bytes"
}

build_libraries
build_programs
pack
