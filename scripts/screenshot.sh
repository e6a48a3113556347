#!/bin/sh
# Starts the real program under Xvfb with a window manager (openbox, for the frame) and saves a
# PNG of its window: scripts/screenshot.sh [out.png [settings.ini [file to open]]]
# A settings file given is the program's settings for the picture (font, zoom, sample text...).
# Needs xvfb, openbox and imagemagick (scripts/install-deps.sh installs the first two;
# apt-get install --no-install-recommends imagemagick).
set -eu
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A copy of the program keeps its settings file out of the build folder.
cp build/glyphorn "$tmp/"
[ $# -ge 2 ] && cp "$2" "$tmp/settings.ini"
open=""
[ $# -ge 3 ] && open=$(realpath "$3")
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    openbox & wm=\$!
    sleep 1
    QT_QPA_PLATFORM=xcb '$tmp/glyphorn' $open & pid=\$!
    sleep 3
    /usr/bin/import -window root '$tmp/root.png'
    kill \$pid; wait \$pid || true
    kill \$wm; wait \$wm || true"
# The screen around the window is black: trim it away.
/usr/bin/convert "$tmp/root.png" -trim +repage "$out"
echo "$out"
