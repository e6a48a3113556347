#!/bin/sh
# Writes the fontconfig setups every test runs on, so that what a test draws, measures and lays
# out does not depend on the fonts a machine happens to have (a desktop with the Noto fonts would
# otherwise substitute Noto Sans for a missing face, and lay the window out in it):
#   OUT/packaged-fonts.conf  the files of the font packages scripts/install-deps.sh installs;
#   OUT/test-fonts.conf      the same and the fixture fonts in FIXTURES.
# The rules are fontconfig's own as Debian 12 and 13 enable them, and those the font packages
# enable; a machine's and a user's own setup (local.conf, ~/.config/fontconfig) are left out, and
# so are the fonts in the user's folders. A font folder that also holds files of other packages
# (X11/misc, crosextra) is scanned with those files rejected. A file is rewritten only when its
# text changes. A package's fonts include those of the font packages it depends on: Debian 13's
# fonts-liberation2 is an empty package that brings fonts-liberation, and its fonts-dejavu-core
# brings DejaVu Sans Mono in fonts-dejavu-mono.
# Usage: write_fonts_conf.sh OUT FIXTURES
#        write_fonts_conf.sh --packages   (prints the packages whose fonts the tests see)
set -eu
here=$(cd "$(dirname "$0")" && pwd)

# Prints the packages named and the font packages they depend on, those depend on, and so on.
with_dependencies() {
    todo="$*"
    seen=""
    while [ -n "$todo" ]; do
        set -- $todo
        package=$1
        shift
        todo="$*"
        case " $seen " in *" $package "*) continue ;; esac
        seen="$seen $package"
        todo="$todo $(dpkg-query -W -f='${Depends}' "$package" 2>/dev/null | tr ',|' '\n\n' |
            sed -e 's/[(:].*//' -e 's/ //g' | grep '^fonts-' || true)"
    done
    echo $seen
}
packages=$(with_dependencies $(sh "$here/../scripts/install-deps.sh" --font-packages))
if [ "${1:-}" = "--packages" ]; then
    echo "$packages"
    exit 0
fi
out=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xml() { printf '%s' "$1" | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }

: >"$work/files"
: >"$work/rules"
for package in $packages; do
    if ! dpkg-query -L "$package" >"$work/list" 2>/dev/null; then
        echo "write_fonts_conf.sh: $package is not installed; the tests see none of its fonts" >&2
        continue
    fi
    while IFS= read -r path; do
        case $path in
        /usr/share/fonts/*) [ -f "$path" ] && echo "$path" >>"$work/files" ;;
        /etc/fonts/conf.d/*.conf) echo "$path" >>"$work/rules" ;;
        esac
    done <"$work/list"
done
sort -u -o "$work/files" "$work/files"

# fontconfig's rules that Debian enables on a new system, 50-user and 51-local left out. Each
# release lacks a few of them (10-sub-pixel-none and 70-no-bitmaps-except-emoji are new in 13).
for rule in 10-hinting-slight 10-scale-bitmap-fonts 10-sub-pixel-none 10-yes-antialias \
    11-lcdfilter-default 20-unhint-small-vera 30-metric-aliases 40-nonlatin 45-generic 45-latin \
    48-spacing 49-sansserif 60-generic 60-latin 65-fonts-persian 65-nonlatin 69-unifont \
    70-no-bitmaps 70-no-bitmaps-except-emoji 80-delicious 90-synthetic; do
    echo "/usr/share/fontconfig/conf.avail/$rule.conf" >>"$work/rules"
done
# In the order fontconfig reads conf.d: by file name.
for rule in $(cat "$work/rules"); do echo "$(basename "$rule") $rule"; done | sort -u -k1,1 |
    cut -d' ' -f2 >"$work/rules.sorted"

{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo "<!-- Written by tests/write_fonts_conf.sh: the fonts of $packages. -->"
    echo '<fontconfig>'
    while IFS= read -r rule; do
        echo "  <include ignore_missing=\"yes\">$(xml "$rule")</include>"
    done <"$work/rules.sorted"
    for folder in $(xargs -n1 dirname <"$work/files" | sort -u); do
        echo "  <dir>$(xml "$folder")</dir>"
        find "$folder" -type f | sort >"$work/present"
        comm -23 "$work/present" "$work/files" >"$work/foreign"
        if [ -s "$work/foreign" ]; then
            echo '  <selectfont><rejectfont>'
            while IFS= read -r path; do
                echo "    <glob>$(xml "$path")</glob>"
            done <"$work/foreign"
            echo '  </rejectfont></selectfont>'
        fi
    done
    echo '  <cachedir>/var/cache/fontconfig</cachedir>'
    echo '  <cachedir prefix="xdg">fontconfig</cachedir>'
    echo '</fontconfig>'
} >"$work/packaged-fonts.conf"

{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<!-- Written by tests/write_fonts_conf.sh: the packaged fonts and the fixtures. -->'
    echo '<fontconfig>'
    echo "  <include>$(xml "$out/packaged-fonts.conf")</include>"
    echo "  <dir>$(xml "$fixtures")</dir>"
    echo '</fontconfig>'
} >"$work/test-fonts.conf"

mkdir -p "$out"
for conf in packaged-fonts.conf test-fonts.conf; do
    cmp -s "$work/$conf" "$out/$conf" 2>/dev/null || cp "$work/$conf" "$out/$conf"
done
