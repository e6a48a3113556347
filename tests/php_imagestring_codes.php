<?php
// Loads a font of 256 glyphs from code 0 with PHP's own GD loader and checks that imagestring()
// draws bytes 1 to 255 exactly as the file's glyph bytes say, each one cell wide; and that the
// glyphs of bytes 1 to 31 (the PC's smileys, suits and arrows in IBM437) hold ink.
$file = $argv[1];
$bytes = file_get_contents($file);
$header = unpack("Vnchars/Voffset/Vw/Vh", $bytes);
if ($header["nchars"] !== 256 || $header["offset"] !== 0) {
    fwrite(STDERR, "$file holds {$header['nchars']} glyphs from {$header['offset']}, not 256 from 0\n");
    exit(1);
}
$font = imageloadfont($file);
if ($font === false) {
    fwrite(STDERR, "imageloadfont refused $file\n");
    exit(1);
}
$w = $header["w"];
$h = $header["h"];
if (imagefontwidth($font) !== $w || imagefontheight($font) !== $h) {
    fwrite(STDERR, "PHP reads a cell of " . imagefontwidth($font) . " x " . imagefontheight($font) . "\n");
    exit(1);
}
$text = "";
for ($c = 1; $c < 256; $c++) {
    $text .= chr($c);
}
$im = imagecreate(255 * $w, $h);
$white = imagecolorallocate($im, 255, 255, 255);
$black = imagecolorallocate($im, 0, 0, 0);
imagestring($im, $font, 0, 0, $text, $black);
$wrong = 0;
for ($c = 1; $c < 256; $c++) {
    $ink = 0;
    for ($y = 0; $y < $h; $y++) {
        for ($x = 0; $x < $w; $x++) {
            $set = ord($bytes[16 + ($c * $h + $y) * $w + $x]) !== 0;
            $ink += $set ? 1 : 0;
            if ((imagecolorat($im, ($c - 1) * $w + $x, $y) === $black) !== $set) {
                $wrong++;
            }
        }
    }
    if ($c < 32 && $ink === 0) {
        fwrite(STDERR, "byte $c draws nothing\n");
        $wrong++;
    }
}
if ($wrong > 0) {
    fwrite(STDERR, "$wrong pixels or glyphs differ from the file\n");
}
exit($wrong === 0 ? 0 : 1);
