#!/bin/sh
# Installs the build into a temporary prefix and checks the installed tree against the table
# below: every file listed is there and passes its check, and nothing else is installed. The
# installed window keeps its settings in the user's configuration folder, not beside itself.
# Usage: install_layout_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

# path, relative to the prefix                       check
layout='
bin/glyphorn                                          program
bin/glyphorn-cli                                      cli
share/applications/glyphorn.desktop                   desktop
share/metainfo/io.github.glyphorn.glyphorn.metainfo.xml metainfo
share/mime/packages/glyphorn.xml                      mime
share/icons/hicolor/scalable/apps/glyphorn.svg        svg
share/icons/hicolor/16x16/apps/glyphorn.png           png 16
share/icons/hicolor/22x22/apps/glyphorn.png           png 22
share/icons/hicolor/24x24/apps/glyphorn.png           png 24
share/icons/hicolor/32x32/apps/glyphorn.png           png 32
share/icons/hicolor/48x48/apps/glyphorn.png           png 48
share/icons/hicolor/64x64/apps/glyphorn.png           png 64
share/icons/hicolor/128x128/apps/glyphorn.png         png 128
share/icons/hicolor/256x256/apps/glyphorn.png         png 256
share/man/man1/glyphorn.1.gz                          man GLYPHORN
share/man/man1/glyphorn-cli.1.gz                      man GLYPHORN-CLI
share/doc/glyphorn/README.md                          text Glyphorn
share/doc/glyphorn/manual.md                          text Glyphorn manual
share/doc/glyphorn/LICENSE                            text MIT License
share/doc/glyphorn/copyright                          copyright
share/doc/glyphorn/changelog.gz                       changelog
'

failures=0
fail() {
    echo "FAIL $path: $*"
    failures=$((failures + 1))
}

# Prints the big-endian 32-bit number at byte offset $2 of file $1.
be32() {
    od -An -tu1 -j "$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'
}

# Starts the installed window program $1 with a home of its own, ends it with SIGTERM once it
# catches that signal (it then saves as a closing user would) and checks that it knows it is
# installed: the settings go to the user's configuration folder, whoever runs it (root may write
# the bin folder), and nothing is added beside the program.
installed_settings() {
    home=$(mktemp -d)
    before=$(ls -A "$prefix/bin")
    env -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$1" >/dev/null 2>&1 &
    pid=$!
    tries=0
    # The low 16 bits of the caught-signal mask; SIGTERM is bit 14.
    until caught=$(awk '/^SigCgt:/ { print substr($2, length($2) - 3) }' "/proc/$pid/status" \
        2>/dev/null) && [ -n "$caught" ] && [ $((0x$caught >> 14 & 1)) -eq 1 ]; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || break
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || fail "ended with status $? after SIGTERM"
    [ -f "$home/.config/Glyphorn/settings.ini" ] ||
        fail "kept no settings in the user's configuration folder"
    [ "$(ls -A "$prefix/bin")" = "$before" ] || fail "wrote beside itself: $(ls -A "$prefix/bin")"
    rm -rf "$home"
}

check() {
    file=$prefix/$path
    case $kind in
    program)
        [ -x "$file" ] || fail "not executable"
        installed_settings "$file" ;;
    cli)
        [ -x "$file" ] || fail "not executable"
        out=$("$file" --version) || fail "--version failed"
        [ "$out" = "glyphorn-cli $version" ] || fail "--version printed \"$out\"" ;;
    desktop)
        out=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate: $out"
        grep -q '^Exec=glyphorn ' "$file" || fail "does not start glyphorn"
        grep -q '^MimeType=.*font/ttf;' "$file" || fail "does not open .ttf files"
        grep -q '^MimeType=.*application/x-font-winfnt;' "$file" || fail "does not open .fon files" ;;
    mime)
        # The desktop's database with this type added calls a Windows .fon font by it, and a
        # TrueType font still by its own.
        mime=$(mktemp -d)
        mkdir -p "$mime/mime/packages"
        cp "$file" "$mime/mime/packages/"
        update-mime-database "$mime/mime" 2>/dev/null || fail "update-mime-database refused it"
        for pair in sserife.fon:application/x-font-winfnt courier.ttf:font/ttf; do
            font=/usr/share/wine/fonts/${pair%%:*}
            [ -f "$font" ] || { fail "needs $font (wine64)"; continue; }
            type=$(XDG_DATA_DIRS="$mime:/usr/share" gio info -a standard::content-type "$font" |
                sed -n 's/^ *standard::content-type: //p')
            [ "$type" = "${pair#*:}" ] || fail "makes ${pair%%:*} $type, not ${pair#*:}"
        done
        rm -rf "$mime" ;;
    metainfo)
        out=$(appstreamcli validate --no-net "$file" 2>&1) || fail "appstreamcli: $out"
        # The whole tree, as lintian checks a package: the file's name, its desktop entry, icon.
        out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) ||
            fail "appstreamcli validate-tree: $out" ;;
    svg)
        rsvg-convert -w 16 -h 16 "$file" >/dev/null || fail "not a drawable SVG" ;;
    png)
        [ "$(od -An -c -j1 -N3 "$file" | tr -d ' ')" = PNG ] || fail "not a PNG"
        w=$(be32 "$file" 16)
        h=$(be32 "$file" 20)
        [ "$w x $h" = "$arg x $arg" ] || fail "is $w x $h pixels, not $arg x $arg" ;;
    man)
        out=$(gzip -dc "$file" | groff -man -ww -z 2>&1) || fail "groff failed"
        [ -z "$out" ] || fail "groff warnings: $out"
        page=$(MANWIDTH=80 man -l "$file" 2>&1 | col -b)
        echo "$page" | head -n1 | grep -q "^$arg(1)" || fail "header is not $arg(1)"
        echo "$page" | grep -q "Glyphorn $version" || fail "footer lacks the version $version" ;;
    text)
        grep -q "$arg" "$file" || fail "does not mention \"$arg\"" ;;
    copyright)
        head -n1 "$file" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
            fail "is not in the machine-readable form"
        grep -q '^License: Expat$' "$file" || fail "names no licence" ;;
    changelog)
        gzip -dc "$file" | head -n1 | grep -q "^glyphorn ($version) " ||
            fail "does not start with version $version" ;;
    esac
}

listed=$(echo "$layout" | awk 'NF { print $1 }' | sort)
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$listed" != "$installed" ]; then
    echo "FAIL the installed files differ from the table (< missing, > not expected):"
    echo "$installed" | diff -u0 /dev/fd/3 - 3<<LISTED | grep '^[-+][^-+]' | sed 's/^-/< /; s/^+/> /'
$listed
LISTED
    failures=$((failures + 1))
fi

while read -r path kind arg; do
    [ -n "$path" ] && [ -e "$prefix/$path" ] && check
done <<TABLE
$layout
TABLE
[ "$failures" -eq 0 ]
