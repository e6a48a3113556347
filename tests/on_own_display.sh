#!/bin/sh
# Runs a command on an X server of its own: Xvfb with one screen of the given size, on a display
# number Xvfb finds free itself (-displayfd), so that runs side by side on one machine (other
# builds, chroots sharing the abstract socket names) never take each other's display.
# Usage: on_own_display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
set -eu
screen=$1
shift
folder=$(mktemp -d)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; } || true
    rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" 2>"$folder/log" &
xvfb=$!
if ! read -r number <"$folder/display"; then
    echo "Xvfb did not start:" >&2
    cat "$folder/log" >&2
    exit 1
fi
status=0
DISPLAY=:$number "$@" || status=$?
exit "$status"
