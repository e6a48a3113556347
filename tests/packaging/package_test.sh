#!/bin/sh
# Builds the Debian package of the build with CPack, checks it with lintian (no error, no warning)
# and its control fields, extracts it into a temporary root with dpkg-deb and runs the extracted
# glyphorn-cli: convert, then info.
# Usage: package_test.sh BUILD_DIR VERSION
set -eu
build=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
deb=$work/glyphorn_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL no $(basename "$deb"); cpack made: $(ls "$work")"; exit 1; }

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# Debian's own checks of a package. Without lintian the rest still runs, and the test says that it
# was skipped (under CI, where lintian is always installed, that is a failure).
if command -v lintian >/dev/null; then
    # lintian warns that it runs as root, which is how CI runs; that line is no finding.
    out=$(lintian --fail-on error,warning "$deb" 2>&1) ||
        fail "lintian: $(echo "$out" | grep -v 'running with root privileges')"
else
    lintian_missing=1
fi

# field, the text its value must contain
while read -r field want; do
    value=$(dpkg-deb -f "$deb" "$field")
    case $value in
    *"$want"*) ;;
    *) fail "$field is \"$value\", expected it to contain \"$want\"" ;;
    esac
done <<FIELDS
Package      glyphorn
Version      $version
Section      graphics
Depends      libqt6widgets6
Depends      qt6-qpa-plugins
Description  GD bitmap font files
Description  glyphorn-cli does the same for scripts and servers
FIELDS

root=$work/root
dpkg-deb -x "$deb" "$root"
cli=$root/usr/bin/glyphorn-cli
for program in glyphorn glyphorn-cli; do
    missing=$(ldd "$root/usr/bin/$program" 2>&1 | grep "not found" || true)
    [ -z "$missing" ] || fail "$program lacks libraries: $missing"
done
out=$("$cli" convert --font "Glyphorn Fixture" --pixel-size 10 -o "$work/fixture") ||
    fail "convert failed: $out"
[ "$out" = "$work/fixture.gdf: cell 6 x 10 pixels, 13456 bytes, hinting: native (best for this size)" ] || fail "convert printed \"$out\""
out=$("$cli" info "$work/fixture.gdf") || fail "info failed: $out"
echo "$out" | grep -q "^verdict: *loadable by GD" || fail "info printed \"$out\""
[ "$failures" -eq 0 ] || exit 1
if [ -n "${lintian_missing:-}" ]; then
    echo "SKIPPED: lintian is not installed, so it did not check the package"
fi
