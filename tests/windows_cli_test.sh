#!/bin/sh
# glyphorn-cli.exe under Wine writes the same bytes as the Linux glyphorn-cli for a table of cases:
# every kind of font file the program reads, installed faces, every cell, C source, code pages
# and the codes below 32; and its "fonts" lists the fonts the Windows system (Wine) provides.
# Usage: windows_cli_test.sh LINUX_CLI WINDOWS_FOLDER
# Runs in the Wine prefix WINEPREFIX, whose wineserver the caller has started.
set -eu
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")/glyphorn-cli.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wine=/usr/lib/wine/wine64

dejavu=/usr/share/fonts/truetype/dejavu
# A collection of two faces, made here from packaged fonts: the second face is the one drawn.
/usr/bin/python3 - "$work/pair.ttc" "$dejavu/DejaVuSans.ttf" "$dejavu/DejaVuSans-Bold.ttf" <<'EOF'
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
collection = TTCollection()
collection.fonts = [TTFont(path) for path in sys.argv[2:]]
collection.save(sys.argv[1])
EOF
inter=$(ls /usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf \
    /usr/share/fonts/truetype/inter-vf/InterVariable.ttf 2>/dev/null | head -n 1)

# name | options of "convert" (shell words); the output is -o NAME.gdf unless the options give one.
cases="
ttf|--font-file $dejavu/DejaVuSans.ttf --size 12
ttf synthetic styles|--font-file $dejavu/DejaVuSerif.ttf --size 11 --bold --italic --underline --strikeout
ttf smooth|--font-file $dejavu/DejaVuSans.ttf --size 20 --smooth
otf cff|--font-file /usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf --size 14
type 1|--font-file /usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb --size 12
pcf|--font-file /usr/share/fonts/X11/misc/9x15-ISO8859-1.pcf.gz
collection face|--font-file $work/pair.ttc --face-index 1 --size 10
variable instance|--font-file $inter --style Bold --size 12
cell whole|--font-file $dejavu/DejaVuSansMono.ttf --size 9 --cell whole
cell tight|--font-file $dejavu/DejaVuSansMono.ttf --size 9 --cell tight
cell metrics|--font-file $dejavu/DejaVuSansMono.ttf --size 9 --cell metrics
cell even|--font-file $dejavu/DejaVuSans.ttf --size 9 --cell even
cell even width|--font-file $dejavu/DejaVuSans.ttf --size 9 --cell even --cell-width 5
pixel size|--font-file $dejavu/DejaVuSerif.ttf --pixel-size 48
codes 0-255|--font-file $dejavu/DejaVuSans.ttf --size 10 --codes 0-255
codes 32-126|--font-file $dejavu/DejaVuSans.ttf --size 10 --codes 32-126
c source|--font-file $dejavu/DejaVuSans.ttf --size 10 -o c_source.c
installed face|--font Tahoma --size 12
fon|--font-file /usr/share/wine/fonts/sserife.fon
fon bold|--font-file /usr/share/wine/fonts/coure.fon --size 12 --bold
fon cyrillic|--font-file /usr/share/wine/fonts/sserifer.fon --charset russian
installed fon face|--font \"MS Sans Serif\"
design font|
"

# Installed faces on Windows are Wine's fonts in its font folder; Linux draws the same files. The
# design font, without font options, is "MS Sans Serif" 10 pt bold: Wine's sserife.fon.
linux_args() {
    case $1 in
    "") echo "--font-file /usr/share/wine/fonts/sserife.fon --bold" ;;
    *) echo "$1" | sed -e "s|--font Tahoma|--font-file /usr/share/wine/fonts/tahoma.ttf|" \
        -e 's|--font "MS Sans Serif"|--font-file /usr/share/wine/fonts/sserife.fon|' ;;
    esac
}

failures=0
passed=0
# Converts with both programs in folders of their own and compares everything they wrote.
run_case() { # name options
    name=$1 options=$2
    file=$(echo "$name" | tr ' ' '_')
    case $options in *" -o "*) output="" ;; *) output="-o $file.gdf" ;; esac
    mkdir -p "$work/linux/$file" "$work/windows/$file"
    if ! (cd "$work/linux/$file" &&
        eval "\"$linux_cli\" convert -q $(linux_args "$options") $output") >"$work/linux.log" 2>&1; then
        echo "FAIL $name: the Linux build failed: $(cat "$work/linux.log")"
        failures=$((failures + 1))
    elif ! (cd "$work/windows/$file" && eval "$wine \"$windows_cli\" convert -q $options $output") \
        >"$work/windows.log" 2>&1 </dev/null; then
        echo "FAIL $name: glyphorn-cli.exe failed: $(cat "$work/windows.log")"
        failures=$((failures + 1))
    elif diff -r "$work/linux/$file" "$work/windows/$file" >/dev/null; then
        echo "ok   $name: $(cd "$work/windows/$file" && ls | tr '\n' ' ')($(cat "$work/windows/$file"/* | wc -c) bytes)"
        passed=$((passed + 1))
    else
        echo "FAIL $name: the files differ: $(cd "$work" && diff -rq "linux/$file" "windows/$file")"
        failures=$((failures + 1))
    fi
}

old_ifs=$IFS
IFS='
'
for line in $cases; do
    IFS=$old_ifs
    run_case "${line%%|*}" "${line#*|}"
done
IFS=$old_ifs

# Every code page the Linux build offers: the Windows build offers the same list, and each page's
# codes 0-255 are the same bytes (windows-1252's undefined 0x81 included).
"$linux_cli" encodings >"$work/linux-encodings.txt"
"$wine" "$windows_cli" encodings </dev/null 2>&1 | tr -d '\r' >"$work/windows-encodings.txt"
if cmp -s "$work/linux-encodings.txt" "$work/windows-encodings.txt"; then
    passed=$((passed + 1))
else
    echo "FAIL encodings: the lists differ: $(diff "$work/linux-encodings.txt" "$work/windows-encodings.txt" | tr '\n' ' ')"
    failures=$((failures + 1))
fi
for page in $(cat "$work/linux-encodings.txt"); do
    run_case "encoding $page" "--font-file $dejavu/DejaVuSans.ttf --pixel-size 11 --codes 0-255 \
--encoding $page --allow-missing-glyphs"
done
echo "encodings: $(wc -l <"$work/linux-encodings.txt") code pages on both"

# "fonts" lists the families in Windows' font folder, Wine's own bitmap fonts among them, and
# none of the Linux fonts Wine shows its programs elsewhere (a Windows console writes CR LF).
"$wine" "$windows_cli" fonts </dev/null 2>&1 | tr -d '\r' >"$work/fonts.txt" || true
listed=$(tr '\n' ',' <"$work/fonts.txt")
for family in Tahoma "MS Sans Serif" Courier Marlett; do
    if grep -qx "$family" "$work/fonts.txt"; then
        passed=$((passed + 1))
    else
        echo "FAIL fonts: \"$family\" is not listed; the list is: $listed"
        failures=$((failures + 1))
    fi
done
for family in "DejaVu Sans" Carlito; do
    if grep -qx "$family" "$work/fonts.txt"; then
        echo "FAIL fonts: \"$family\", not in Windows' font folder, is listed: $listed"
        failures=$((failures + 1))
    else
        passed=$((passed + 1))
    fi
done
echo "fonts lists: $listed"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
