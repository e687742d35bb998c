// Reading a PNG that a run or a test wrote back into its pixels: the one PNG
// decoder of the tests, for diagram unit tests and end-to-end checks alike.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// A decoded PNG: its header and its rows, top first.
struct PngImage {
    bool ok = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    std::vector<std::vector<unsigned char>> rows;
    // The pixel of an 8-bit RGB image.
    Rgb At(int x, int yFromTop) const {
        const auto &row = rows[static_cast<size_t>(yFromTop)];
        return {row[static_cast<size_t>(3 * x)], row[static_cast<size_t>(3 * x + 1)], row[static_cast<size_t>(3 * x + 2)]};
    }
    bool IsRgb8() const { return ok && colorType == PNG_COLOR_TYPE_RGB && bitDepth == 8; }
};

inline PngImage ReadPng(const std::string &path) {
    PngImage image;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        image.ok = false;
        return image;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    int compression = 0;
    int filter = 0;
    png_get_IHDR(png, info, &image.width, &image.height, &image.bitDepth, &image.colorType, &image.interlace,
                 &compression, &filter);
    image.rows.assign(image.height, std::vector<unsigned char>(png_get_rowbytes(png, info)));
    for (auto &row : image.rows) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    image.ok = true;
    return image;
}
