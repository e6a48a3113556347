// PNG encoding of the pictures glyphorn-cli writes, through libpng, into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace cli {

// A picture to encode, borrowed: height rows of width pixels, bytesPerLine apart from data on.
struct PngImage {
    enum class Pixels {
        Gray8, // one byte per pixel, 0 black to 255 white
        Rgb32, // one 32-bit word per pixel as TBitmap holds it (see TBitmap::NativePixel)
    };
    Pixels format = Pixels::Gray8;
    int width = 0, height = 0;
    const void *data = nullptr;
    std::size_t bytesPerLine = 0;
};

// libpng's refusal to encode a picture, with its reason.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns image as the bytes of a PNG file of 8 bits per channel, grey or RGB, no alpha. Throws
// PngError when libpng refuses the picture (a side above its limit of 1,000,000 pixels), and
// std::bad_alloc.
std::string encodePng(const PngImage &image);

} // namespace cli
