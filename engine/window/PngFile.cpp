/*
 * Moves RGBA pictures between memory, PNG files and the GL framebuffer. Both PNG functions take
 * the same path: check, open the file, create the two libpng structs, set the jump point for
 * libpng's errors, then transfer through a table of pointers into the picture's own rows. A
 * picture from readFramebuffer already has the top-down order that writePng expects. The file
 * handle closes itself on return, while the libpng structs are freed by hand on each path.
 */
#include "engine/window/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/window/GlApi.h"

namespace engine {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// Packs a pixel as 0xRRGGBBAA. With a width of 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
// 36; the caller keeps x and y inside the picture.
std::uint32_t Picture::pixel(int x, int y) const {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return static_cast<std::uint32_t>(rgba[at]) << 24 | static_cast<std::uint32_t>(rgba[at + 1]) << 16 |
           static_cast<std::uint32_t>(rgba[at + 2]) << 8 | rgba[at + 3];
}

bool writePng(const std::filesystem::path& file, const Picture& picture, std::string& problem) {
    // The row pointers below rely on a byte count of exactly width * height * 4, so a mismatch is
    // refused too.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {
        problem = "the picture is empty";
        return false;
    }
    File out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        problem = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        problem = "out of memory writing " + file.string();
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // libpng's row type is mutable, hence the const_cast; writing leaves the pixels as they
        // are.
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
            picture.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) * 4);
    }
    // A libpng error jumps back here with a nonzero result, so this must come before the writing
    // calls.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        problem = "could not write the PNG data of " + file.string();
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Bytes may still sit in the stdio buffer, and the closer drops fclose's result, so a full
    // disk can first show here.
    if (std::fflush(out.get()) != 0) {
        problem = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool readPng(const std::filesystem::path& file, Picture& picture, std::string& problem) {
    File in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        problem = "cannot read " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    png_byte header[8] = {};
    if (std::fread(header, 1, 8, in.get()) != 8 || png_sig_cmp(header, 0, 8) != 0) {
        problem = file.string() + " is not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        problem = "out of memory reading " + file.string();
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        problem = file.string() + " is damaged";
        return false;
    }
    png_init_io(png, in.get());
    // The signature check has already consumed 8 bytes of the file.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    // These four calls bring the PNG formats to 8-bit RGBA: palettes and small greys are expanded,
    // 16-bit channels cut to 8, grey becomes RGB, and a missing alpha is filled with 255. The rows
    // then take width * 4 bytes, which the buffer below counts on.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4, 0);
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        rows[static_cast<std::size_t>(y)] =
            picture.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

Picture readFramebuffer(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    picture.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // GL's first row is the bottom one, so the order is reversed: with a height of 3, row 0
        // comes from raw row 2.
        std::memcpy(picture.rgba.data() + static_cast<std::size_t>(y) * row,
                    raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    // Blending can leave partial alpha in the framebuffer; the picture of a frame has to be
    // opaque.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    return picture;
}

}  // namespace engine
