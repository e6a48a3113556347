#!/bin/sh
# glyphorn.exe under Wine, driven as a person would through openbox: it starts with its design
# font, Windows' bitmap "MS Sans Serif"; the font dialog opens and picks a face and a size;
# "Generate fontfile" goes through the save dialog and writes the bytes the Linux glyphorn-cli
# writes for the settings the window keeps; closing writes settings.ini beside the .exe, and a
# restart takes them back (its file, made without a new font choice, is the same).
# Usage: windows_window_test.sh LINUX_CLI WINDOWS_FOLDER, on an X server (tests/on_own_display.sh)
# and in the Wine prefix WINEPREFIX, whose wineserver the caller has started. With
# GLYPHORN_SHOTS=FOLDER it leaves pictures of the screen there.
set -eu
linux_cli=$(realpath "$1")
programs=$(realpath "$2")
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
settings=$programs/settings.ini
rm -f "$settings"
program=
wm=
cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
openbox --sm-disable >/dev/null 2>&1 &
wm=$!

fail() {
    echo "FAIL $*"
    shot failure
    exit 1
}
# A picture of the whole screen, named after the moment, when pictures are asked for.
shot() {
    [ -z "${GLYPHORN_SHOTS:-}" ] || import -window root "$GLYPHORN_SHOTS/$1.png"
}
# Prints the first visible window whose name matches the pattern, waiting up to a minute for it.
window() {
    tries=0
    while [ $tries -lt 600 ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && {
            echo "$id"
            return 0
        }
        sleep 0.1
        tries=$((tries + 1))
    done
    return 1
}
# Waits up to a minute until the window is gone.
gone() {
    tries=0
    while xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; do
        [ $tries -lt 600 ] || return 1
        sleep 0.1
        tries=$((tries + 1))
    done
}
keys() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    shift
    xdotool key --delay 50 "$@"
}
type_text() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    xdotool type --delay 30 "$2"
}
start() {
    "$wine" "$programs/glyphorn.exe" </dev/null >"$work/program.log" 2>&1 &
    program=$!
    main=$(window '^Glyphorn [0-9.]* - ') || fail "the window did not open: $(cat "$work/program.log")"
    sleep 1
}
# "Generate fontfile" into the Windows path of file, through the save dialog, and the report.
generate() {
    keys "$main" alt+g
    dialog=$(window '^Save GD-Font$') || fail "the save dialog did not open"
    sleep 1
    shot save-dialog
    type_text "$dialog" "$("$wine" winepath -w "$1" 2>/dev/null)"
    keys "$dialog" Return
    gone "$dialog" || fail "the save dialog did not close"
    tries=0
    while [ ! -f "$1" ]; do
        [ $tries -lt 600 ] || fail "no file $1 was written"
        sleep 0.1
        tries=$((tries + 1))
    done
    report=$(window '^Glyphorn$') || fail "no report after writing $1"
    shot report
    keys "$report" Return
    gone "$report" || fail "the report did not close"
}
close() {
    wmctrl -i -c "$main"
    tries=0
    while kill -0 "$program" 2>/dev/null; do
        [ $tries -lt 600 ] || fail "the program did not end after its window was closed"
        sleep 0.1
        tries=$((tries + 1))
    done
    program=
}
# The value of key in the settings file.
setting() {
    sed -n "s/^$1=//p" "$settings" | tr -d '\r' | head -n 1
}

# The face and the size, through the font dialog's family list and size field.
pick_face() {
    keys "$main" alt+c
    chooser=$(window '^Font$') || fail "the font dialog did not open"
    sleep 1
    # The family list, then the size field, as the dialog's own shortcuts reach them.
    keys "$chooser" alt+f
    type_text "$chooser" "DejaVu Serif"
    keys "$chooser" alt+s ctrl+a
    type_text "$chooser" "12"
    sleep 1
    shot font-dialog
    keys "$chooser" Return
    gone "$chooser" || fail "the font dialog did not close"
    sleep 1
    shot chosen
}

# The family list finds a name as it is typed only while each key follows the last within the
# system's keyboard search interval (400 ms on Windows); on a loaded machine the face drawn after
# a key can take longer, and the list then searches afresh from the next key. A person sees it and
# tries again; so does the test, up to three times.
picked=
for attempt in 1 2 3; do
    rm -f "$settings"
    start
    if [ "$attempt" = 1 ]; then
        # Before any choice the window draws its design font, "MS Sans Serif" 10 pt bold, which
        # on Windows is the bitmap font sserife.fon.
        shot window
        generate "$work/design.gdf"
    fi
    pick_face
    generate "$work/window.gdf"
    close
    [ -f "$settings" ] || fail "closing wrote no settings.ini beside glyphorn.exe"
    if [ "$(setting Name)" = "DejaVu Serif" ]; then
        picked=$attempt
        break
    fi
    echo "note try $attempt: the font dialog's list found \"$(setting Name)\""
    rm -f "$work/window.gdf"
done
[ -n "$picked" ] || fail "in three tries the font dialog never picked DejaVu Serif"
[ "$(setting Size)" = 12 ] || fail "settings.ini keeps the size \"$(setting Size)\""
echo "ok   the font dialog picked DejaVu Serif, 12 pt (try $picked); closing wrote settings.ini beside glyphorn.exe"

(cd "$work" && "$linux_cli" convert -q --font-file /usr/share/wine/fonts/sserife.fon --bold \
    -o design-linux.gdf)
cmp "$work/design.gdf" "$work/design-linux.gdf" ||
    fail "the design font is not the Linux glyphorn-cli's sserife.fon, bold"
echo "ok   the design font is sserife.fon, bold, as the Linux glyphorn-cli draws it: $(stat -c %s "$work/design.gdf") bytes"

# The Linux converter, given the settings the window kept.
set -- --font "DejaVu Serif" --size 12
[ "$(setting Bold)" = 1 ] && set -- "$@" --bold
[ "$(setting Italic)" = 1 ] && set -- "$@" --italic
(cd "$work" && "$linux_cli" convert -q "$@" -o linux.gdf)
cmp "$work/window.gdf" "$work/linux.gdf" ||
    fail "the window's file differs from glyphorn-cli convert $*"
echo "ok   the window's file is the Linux glyphorn-cli's ($*): $(stat -c %s "$work/window.gdf") bytes"

start
shot restarted
generate "$work/again.gdf"
close
cmp "$work/window.gdf" "$work/again.gdf" || fail "after a restart the window drew another font"
echo "ok   a restart took the settings back: the same file again"
