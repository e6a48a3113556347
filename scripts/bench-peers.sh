#!/bin/sh
# Whole-process conversion time of glyphorn-cli beside the classic route, otf2bdf piped into
# libgd's BDF converter (Debian ships it as bdftogd, which writes GD font C source), at 10 and
# 72 points with a windows-1252 map. Prints the median of each with hyperfine.
#
# Usage: scripts/bench-peers.sh [FONT-FILE] [GLYPHORN-CLI]
set -eu
cd "$(dirname "$0")/.."
FONT=${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf}
CLI=$(realpath "${2:-build/glyphorn-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The otf2bdf map of windows-1252, made from Python's codec: byte, then Unicode code point.
/usr/bin/python3 - >"$work/cp1252.map" <<'PY'
print("REGISTRY CP1252")
print("ENCODING 1")
for b in range(32, 256):
    try:
        print("0x%02X 0x%04X" % (b, ord(bytes([b]).decode("cp1252"))))
    except UnicodeDecodeError:
        pass
PY

for size in 10 72; do
    # bdftogd refuses to overwrite its output, so every run starts in an emptied folder.
    hyperfine --style none --warmup 3 --min-runs 15 --export-json "$work/$size.json" \
        --prepare "rm -f '$work'/gdfont.c '$work'/gdfont.h" \
        -n "glyphorn-cli $size pt" \
        "'$CLI' convert --font-file '$FONT' --size $size -q -o '$work/out.gdf'" \
        -n "otf2bdf | bdftogd $size pt" \
        "cd '$work' && otf2bdf -r 96 -p $size -c C -m cp1252.map '$FONT' | bdftogd Font font 2>/dev/null" \
        >/dev/null
    /usr/bin/python3 - "$work/$size.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
own, peer = r[0]["median"] * 1000, r[1]["median"] * 1000
print("%-24s %7.1f ms" % (r[0]["command"], own))
print("%-24s %7.1f ms" % (r[1]["command"], peer))
print("%-24s %7.2f x" % ("ratio", own / peer))
PY
done
