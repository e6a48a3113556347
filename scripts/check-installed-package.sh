#!/bin/sh
# Builds the Debian package, installs it with apt as a user would (through sudo when not root)
# and checks the installed programs: /usr/bin/glyphorn-cli converts an installed font and reads
# the file back, and /usr/bin/glyphorn opens its window on a virtual X server. It installs the
# package on this machine: run it where that is wanted (a fresh machine, a container).
set -eu
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
scripts/install-deps.sh --tests
scripts/package.sh
deb=$(ls -t build/glyphorn_*.deb | head -n1)
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/glyphorn-cli convert --font "DejaVu Sans Mono" --pixel-size 12 -o "$work/dejavu.gdf"
/usr/bin/glyphorn-cli info "$work/dejavu.gdf" | grep "^verdict: *loadable by GD"

# The window: started on its own virtual X server, found by its caption within a minute, ended.
XDG_RUNTIME_DIR=$work
export XDG_RUNTIME_DIR
xvfb-run -a sh -c '
    /usr/bin/glyphorn & program=$!
    found=$(timeout 60 xdotool search --sync --onlyvisible --name "^Glyphorn " | head -n1 || true)
    [ -z "$found" ] || echo "glyphorn opened its window: $(xdotool getwindowname "$found")"
    kill "$program"
    wait "$program" || true
    [ -n "$found" ] || { echo "glyphorn showed no window within 60 s"; exit 1; }
'
echo "the installed package works"
