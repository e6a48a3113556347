#!/bin/sh
# Peak memory (maximum resident set, GNU time's %M) of glyphorn-cli conversions whose inputs or
# outputs are huge: a 1 GiB .gdf (one glyph of 32768 x 32768, a sparse file) copied and turned
# into C source with convert --from, a 1200-pixel drawing of a font written as .gdf and as C
# source, and the widest glyph of DejaVu Sans Bold, the per mille sign (code 137 of
# windows-1252), alone at the largest size, 5000 pixels: crisp and smooth, in the whole and the
# even cell, with a preview. Each must stay within 64 MB (62500 KiB); the script fails when one
# does not. The outputs (up to 2.2 GB) go to a folder on disk that is removed at the end.
#
# Usage: scripts/bench-memory.sh [FONT-FILE] [GLYPHORN-CLI...]
set -eu
cd "$(dirname "$0")/.."
FONT=${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- build/glyphorn-cli
[ -x /usr/bin/time ] || { echo "bench-memory.sh needs GNU time (scripts/install-deps.sh --bench)" >&2; exit 1; }
LIMIT_KIB=62500
work=$(mktemp -d "${TMPDIR:-/var/tmp}/glyphorn-bench-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/huge.gdf" <<'PY'
import struct, sys
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<4i", 1, 32, 32768, 32768))
    f.truncate(16 + 32768 * 32768)
PY

over=0
one="--font-file $FONT --pixel-size 5000 --codes 137-137"
for cli in "$@"; do
    cli=$(realpath "$cli")
    for run in "from-gdf:x.gdf:--from $work/huge.gdf" "from-gdf:x.c:--from $work/huge.gdf" \
        "1200px:x.gdf:--font-file $FONT --pixel-size 1200" \
        "1200px:x.c:--font-file $FONT --pixel-size 1200" \
        "5000px:x.gdf:$one" "5000px:x.c:$one" \
        "5000px-smooth:x.gdf:$one --smooth" "5000px-smooth:x.c:$one --smooth" \
        "5000px-even:x.gdf:$one --cell even" "5000px-even-smooth:x.gdf:$one --cell even --smooth" \
        "5000px-preview:x.gdf:$one --smooth --preview $work/x.png"; do
        what=${run%%:*}
        rest=${run#*:}
        out=${rest%%:*}
        options=${rest#*:}
        # shellcheck disable=SC2086 # the options are words
        /usr/bin/time -f "%M %e" -o "$work/time" "$cli" convert $options -q -o "$work/$out"
        peak=$(cut -d' ' -f1 "$work/time")
        verdict=within
        if [ "$peak" -gt "$LIMIT_KIB" ]; then
            verdict="OVER 64 MB"
            over=1
        fi
        printf '%-40s %-18s -o %-6s %8s KiB peak, %6s s, %s\n' "$cli" "$what" "$out" "$peak" \
            "$(cut -d' ' -f2 "$work/time")" "$verdict"
        rm -f "$work/x.gdf" "$work/x.c" "$work/x.h" "$work/x.png"
    done
done
[ "$over" -eq 0 ] || { echo "a conversion needed more than 64 MB" >&2; exit 1; }
