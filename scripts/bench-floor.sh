#!/bin/sh
# CPU time (user + system) of the whole glyphorn-cli convert process against the floor, a small
# FreeType program (tests/bench/gdf_floor.cpp, built as build/gdf_floor) that renders the same 224
# glyphs and writes the same bytes and nothing more: at 10 points (13 pixels) and 72 points
# (96 pixels), windows-1252, into a folder on disk. First checks that both files are byte for
# byte the same, then runs each command RUNS times in turn (default 200) and prints the medians
# and the ratio to the floor beside its target (1.5x at 10 pt, 1.2x at 72 pt).
#
# Usage: scripts/bench-floor.sh [FONT-FILE] [GLYPHORN-CLI] [RUNS]
set -eu
cd "$(dirname "$0")/.."
FONT=$(realpath "${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf}")
CLI=$(realpath "${2:-build/glyphorn-cli}")
RUNS=${3:-200}
FLOOR=$(realpath build/gdf_floor)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/glyphorn-bench-floor.XXXXXX")
trap 'rm -rf "$work"' EXIT

for size in 10:13 72:96; do
    points=${size%:*}
    pixels=${size#*:}
    "$FLOOR" "$FONT" "$pixels" "$work/floor.gdf"
    "$CLI" convert --font-file "$FONT" --size "$points" -q -o "$work/cli.gdf"
    cmp "$work/floor.gdf" "$work/cli.gdf" || { echo "not the same bytes at $points pt" >&2; exit 1; }
done
echo "the floor and glyphorn-cli write the same bytes at 10 and 72 pt"

/usr/bin/python3 - "$RUNS" "$FLOOR" "$CLI" "$FONT" "$work" <<'PY'
import os, statistics, sys

runs, floor, cli, font, work = int(sys.argv[1]), *sys.argv[2:]

def cpu_ms(argv):
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.execv(argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit("%s failed" % " ".join(argv))
    return (usage.ru_utime + usage.ru_stime) * 1000

for points, pixels, target in ((10, 13, 1.5), (72, 96, 1.2)):
    commands = {
        "floor": [floor, font, str(pixels), work + "/floor.gdf"],
        "glyphorn-cli": [cli, "convert", "--font-file", font, "--size", str(points), "-q",
                         "-o", work + "/cli.gdf"],
    }
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, argv in commands.items():
            times[name].append(cpu_ms(argv))
    base = statistics.median(times["floor"])
    own = statistics.median(times["glyphorn-cli"])
    print("%2d pt: floor %5.2f ms, glyphorn-cli %5.2f ms CPU (medians of %d): %.2fx, target %.1fx: %s"
          % (points, base, own, runs, own / base, target,
             "met" if own / base <= target else "NOT met"))
PY
