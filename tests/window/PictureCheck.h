#pragma once
// Checks that a saved frame holds a drawn picture: many colours, no colour covering nearly all of
// it, light and dark parts; counts of pixels near a colour; and the scripts that save the frames.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/window/PngFile.h"

namespace window_test {

struct PictureStats {
    std::size_t colours = 0;
    double largestShare = 1.0;  // of the most common colour
    double lumaSpread = 0.0;    // standard deviation of brightness, 0 to 255
};

inline PictureStats pictureStats(const engine::Picture& picture) {
    PictureStats stats;
    std::unordered_map<std::uint32_t, std::size_t> counts;
    double sum = 0.0, squares = 0.0;
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &picture.rgba[i * 4];
        ++counts[static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]];
        const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += luma;
        squares += luma * luma;
    }
    if (pixels == 0) return stats;
    std::size_t largest = 0;
    for (const auto& [colour, count] : counts) largest = std::max(largest, count);
    stats.colours = counts.size();
    stats.largestShare = static_cast<double>(largest) / static_cast<double>(pixels);
    const double mean = sum / static_cast<double>(pixels);
    stats.lumaSpread = std::sqrt(std::max(0.0, squares / static_cast<double>(pixels) - mean * mean));
    return stats;
}

inline bool looksDrawn(const PictureStats& stats) {
    return stats.colours >= 64 && stats.largestShare < 0.9 && stats.lumaSpread > 8.0;
}

// The PNG file holds a drawn frame of that size.
inline ::testing::AssertionResult isDrawnFrame(const std::filesystem::path& file, int width, int height) {
    engine::Picture picture;
    std::string problem;
    if (!engine::readPng(file, picture, problem)) return ::testing::AssertionFailure() << problem;
    if (picture.width != width || picture.height != height) {
        return ::testing::AssertionFailure()
               << file << " is " << picture.width << "x" << picture.height << ", not " << width << "x" << height;
    }
    const PictureStats stats = pictureStats(picture);
    if (!looksDrawn(stats)) {
        return ::testing::AssertionFailure() << file << ": " << stats.colours << " colours, the largest covering "
                                             << stats.largestShare << ", brightness spread " << stats.lumaSpread;
    }
    return ::testing::AssertionSuccess();
}

// Writes the script, one command a line; a line may name a picture file as {name}, which becomes
// pictureFile(name).
inline void writeScript(const std::filesystem::path& script, const std::vector<std::string>& lines,
                        const std::function<std::filesystem::path(const std::string&)>& pictureFile) {
    std::ofstream out(script);
    for (std::string line : lines) {
        const std::size_t open = line.find('{');
        if (open != std::string::npos) {
            const std::size_t close = line.find('}', open);
            line = line.substr(0, open) + pictureFile(line.substr(open + 1, close - open - 1)).string();
        }
        out << line << '\n';
    }
}

// The RGBA bytes of the pixel at (x, y), from the top left.
inline const std::uint8_t* pixelAt(const engine::Picture& picture, int x, int y) {
    return &picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                          static_cast<std::size_t>(x)) *
                         4];
}

// Pixels within `tolerance` (0 to 255, each channel) of the colour, in the rectangle.
inline std::size_t pixelsNear(const engine::Picture& picture, int r, int g, int b, int tolerance, int x0 = 0,
                              int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = picture.width;
    if (y1 < 0) y1 = picture.height;
    std::size_t count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = pixelAt(picture, x, y);
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
                ++count;
        }
    }
    return count;
}

}  // namespace window_test
