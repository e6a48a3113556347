#include "cli/png_image.h"

#include "graphics/canvas.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <vector>

namespace cli {
namespace {

// Where libpng's callbacks leave the encoded bytes and the reason of a failure.
struct PngOutput {
    std::string bytes;
    bool outOfMemory = false;
    std::string reason;
    std::string warning; // the last one: libpng often warns of the cause, then fails in general
};

// libpng's error callback: keeps the reason and returns to the setjmp in writePng, as libpng
// requires of an error callback.
void pngError(png_structp png, png_const_charp message) {
    auto *output = static_cast<PngOutput *>(png_get_error_ptr(png));
    try {
        output->reason = message;
        if (!output->warning.empty())
            output->reason += ": " + output->warning;
    } catch (const std::bad_alloc &) {
        output->outOfMemory = true;
    }
    png_longjmp(png, 1);
}

// Keeps a warning for the error that may follow; alone it says nothing about success.
void pngWarning(png_structp png, png_const_charp message) {
    auto *output = static_cast<PngOutput *>(png_get_error_ptr(png));
    try {
        output->warning = message;
    } catch (const std::bad_alloc &) {
        output->outOfMemory = true;
    }
}

// Appends length bytes of encoded output; running out of memory is a libpng error.
void pngWrite(png_structp png, png_bytep data, std::size_t length) {
    auto *output = static_cast<PngOutput *>(png_get_io_ptr(png));
    try {
        output->bytes.append(reinterpret_cast<const char *>(data), length);
        return;
    } catch (const std::bad_alloc &) {
        output->outOfMemory = true;
    }
    png_error(png, "not enough memory");
}

void pngFlush(png_structp) {}

// Turns row y of a 32-bit picture into red, green and blue bytes in rgb.
void toRgb(const PngImage &image, int y, png_byte *rgb) {
    const auto *row =
        reinterpret_cast<const std::uint32_t *>(static_cast<const unsigned char *>(image.data) +
                                                static_cast<std::size_t>(y) * image.bytesPerLine);
    for (int x = 0; x < image.width; ++x) {
        const TColor c = TBitmap::ColorOfNative(row[x]); // 0x00BBGGRR
        *rgb++ = static_cast<png_byte>(c & 0xFF);
        *rgb++ = static_cast<png_byte>((c >> 8) & 0xFF);
        *rgb++ = static_cast<png_byte>((c >> 16) & 0xFF);
    }
}

// Encodes image through png and info into its output, using rgbRow (3 bytes a pixel) for
// 32-bit pictures; returns false after a libpng error. Nothing here may need a destructor: a
// libpng error returns to the setjmp by longjmp.
bool writePng(png_structp png, png_infop info, const PngImage &image, png_byte *rgbRow) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    const bool gray = image.format == PngImage::Pixels::Gray8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        if (gray) {
            png_write_row(png, static_cast<const png_byte *>(image.data) +
                                   static_cast<std::size_t>(y) * image.bytesPerLine);
        } else {
            toRgb(image, y, rgbRow);
            png_write_row(png, rgbRow);
        }
    }
    png_write_end(png, nullptr);
    return true;
}

// Owns libpng's write structures.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

} // namespace

std::string encodePng(const PngImage &image) {
    PngOutput output;
    std::vector<png_byte> rgbRow;
    if (image.format == PngImage::Pixels::Rgb32)
        rgbRow.resize(static_cast<std::size_t>(std::max(0, image.width)) * 3);
    PngWriter writer;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, pngError, pngWarning);
    if (!writer.png)
        throw std::bad_alloc();
    writer.info = png_create_info_struct(writer.png);
    if (!writer.info)
        throw std::bad_alloc();
    png_set_write_fn(writer.png, &output, pngWrite, pngFlush);
    if (!writePng(writer.png, writer.info, image, rgbRow.data())) {
        if (output.outOfMemory)
            throw std::bad_alloc();
        throw PngError(output.reason);
    }
    return std::move(output.bytes);
}

} // namespace cli
