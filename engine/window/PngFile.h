#pragma once
// RGBA pictures and their PNG files (libpng): the window's screenshots, and reading them back.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, 4 bytes a pixel

    std::uint32_t pixel(int x, int y) const;
};

// False, with the reason in `problem`, when the file cannot be written or read.
bool writePng(const std::filesystem::path& file, const Picture& picture, std::string& problem);
bool readPng(const std::filesystem::path& file, Picture& picture, std::string& problem);

// The frame in the current GL framebuffer (read before the swap), rows from the top.
Picture readFramebuffer(int width, int height);

}  // namespace engine
