<?php
// Loads a font written from the fixture font at 10 pixels with PHP's own GD loader and checks
// that imagestring() draws exactly the fixture's pixels: 'W' fills its 8 x 10 cell, 'A' is a
// 2 x 2 block at columns 1..2, rows 6..7 of the next cell.
$file = $argv[1];
$font = imageloadfont($file);
if ($font === false) {
    fwrite(STDERR, "imageloadfont refused $file\n");
    exit(1);
}
if (imagefontwidth($font) !== 8 || imagefontheight($font) !== 10) {
    fwrite(STDERR, "cell " . imagefontwidth($font) . " x " . imagefontheight($font) . ", not 8 x 10\n");
    exit(1);
}
$im = imagecreate(16, 10);
$white = imagecolorallocate($im, 255, 255, 255);
$black = imagecolorallocate($im, 0, 0, 0);
imagestring($im, $font, 0, 0, "WA", $black);
$wrong = 0;
for ($y = 0; $y < 10; $y++) {
    for ($x = 0; $x < 16; $x++) {
        $ink = $x < 8 || ($x >= 9 && $x <= 10 && $y >= 6 && $y <= 7);
        if ((imagecolorat($im, $x, $y) === $black) !== $ink) {
            fwrite(STDERR, "pixel $x,$y is wrong\n");
            $wrong++;
        }
    }
}
exit($wrong === 0 ? 0 : 1);
