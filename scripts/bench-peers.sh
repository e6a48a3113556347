#!/bin/sh
# Whole-process conversion time of glyphorn-cli beside the classic route, otf2bdf piped into
# libgd's BDF converter (Debian ships it as bdftogd, which writes GD font C source), at 10 and
# 72 points with a windows-1252 map. Prints the median of each with hyperfine, and each
# glyphorn-cli's ratio to the classic route. Several glyphorn-cli builds (an older one and the
# new one, say) are measured in the same run, one after another.
#
# Usage: scripts/bench-peers.sh [FONT-FILE] [GLYPHORN-CLI...]
set -eu
cd "$(dirname "$0")/.."
FONT=${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- build/glyphorn-cli
CLIS=""
for cli in "$@"; do CLIS="$CLIS $(realpath "$cli")"; done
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
    # One hyperfine command per glyphorn-cli, then the classic route.
    set --
    for cli in $CLIS; do
        set -- "$@" -n "$cli $size pt" \
            "'$cli' convert --font-file '$FONT' --size $size -q -o '$work/out.gdf'"
    done
    # bdftogd refuses to overwrite its output, so every run starts in an emptied folder.
    hyperfine --style none --warmup 3 --min-runs 15 --export-json "$work/$size.json" \
        --prepare "rm -f '$work'/gdfont.c '$work'/gdfont.h" "$@" \
        -n "otf2bdf | bdftogd $size pt" \
        "cd '$work' && otf2bdf -r 96 -p $size -c C -m cp1252.map '$FONT' | bdftogd Font font 2>/dev/null" \
        >/dev/null
    /usr/bin/python3 - "$work/$size.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
peer = r[-1]["median"] * 1000
for own in r[:-1]:
    print("%-40s %7.1f ms %6.2f x" % (own["command"], own["median"] * 1000,
                                      own["median"] * 1000 / peer))
print("%-40s %7.1f ms" % (r[-1]["command"], peer))
PY
done
