#!/bin/sh
# Draws the README's pictures with PHP's imagestring() from files glyphorn-cli writes:
#   docs/php-hello.png   the README's PHP example, DejaVu Sans 12 pt in ISO-8859-2, default cell;
#   docs/small-text.png  DejaVu Sans at 10 and 12 px as Glyphorn drew it by default before its
#                        small-text work (commit e133a6c: whole cell, the font's own hinting),
#                        each above the same text as this build draws it by default (even cell,
#                        hinting chosen per size, accents kept apart).
# Usage: scripts/readme-pictures.sh [OLD_CLI]. OLD_CLI is the glyphorn-cli of commit e133a6c; without
# it, the script checks that commit out into build-pictures/old and builds its glyphorn-cli there.
# Needs build/glyphorn-cli (scripts/build.sh glyphorn-cli), php-cli with php-gd and
# fonts-dejavu-core (scripts/install-deps.sh --tests installs them).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
work=$root/build-pictures
mkdir -p "$work"
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
new=$root/build/glyphorn-cli

old=${1:-}
if [ -z "$old" ]; then
    if [ ! -d "$work/old" ]; then
        git worktree add --detach "$work/old" e133a6c
    fi
    cmake -S "$work/old" -B "$work/old/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DGLYPHORN_BUILD_TESTS=OFF >/dev/null
    cmake --build "$work/old/build" -j"${GLYPHORN_JOBS:-2}" --target glyphorn-cli
    old=$work/old/build/glyphorn-cli
fi

"$new" convert --font "DejaVu Sans" --size 12 --encoding ISO-8859-2 -o "$work/hello.gdf"
for px in 10 12; do
    "$old" convert --font-file "$dejavu" --pixel-size "$px" -o "$work/old-$px.gdf"
    "$new" convert --font-file "$dejavu" --pixel-size "$px" -o "$work/new-$px.gdf"
done

# Each line of text is drawn in the code page of its font (both are windows-1252 but hello.gdf).
php -d display_errors=stderr -r '
[$work, $root] = [$argv[1], $argv[2]];
function line($im, $font, $y, $text, $page) {
    imagestring($im, $font, 10, $y, iconv("UTF-8", $page, $text), imagecolorallocate($im, 0, 0, 0));
    return $y + imagefontheight($font) + 4;
}
function picture($lines, $file) {
    [$width, $height] = [0, 10];
    foreach ($lines as [$font, $text]) {
        $width = max($width, 20 + imagefontwidth($font) * iconv_strlen($text, "UTF-8"));
        $height += imagefontheight($font) + 4;
    }
    $im = imagecreatetruecolor($width, $height + 6);
    imagefill($im, 0, 0, imagecolorallocate($im, 255, 255, 255));
    $y = 10;
    foreach ($lines as [$font, $text, $page]) $y = line($im, $font, $y, $text, $page);
    imagepng($im, $file, 9);
}
$hello = imageloadfont("$work/hello.gdf");
picture([[$hello, "Hello, world! Drawn by PHP with imagestring().", "ISO-8859-2"],
         [$hello, "Zażółć gęślą jaźń. Příliš žluťoučký kůň.", "ISO-8859-2"]],
        "$root/docs/php-hello.png");
$text = "Quick brown fox jumps: Ça déjà, Ærø, Ñandú, Öl!";
$lines = [];
foreach ([10, 12] as $px) {
    $lines[] = [2, "$px px, before: whole cell, the font\x27s own hinting", "ASCII"];
    $lines[] = [imageloadfont("$work/old-$px.gdf"), $text, "Windows-1252"];
    $lines[] = [2, "$px px, now: even cell, hinting chosen per size, accents kept apart", "ASCII"];
    $lines[] = [imageloadfont("$work/new-$px.gdf"), $text, "Windows-1252"];
}
picture($lines, "$root/docs/small-text.png");
' "$work" "$root"
echo "wrote docs/php-hello.png and docs/small-text.png"
