#pragma once
// Colours as four floats (red, green, blue, alpha, each 0 to 1), and the conversion from the
// four-byte form that scene data uses.

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

using Color = glm::vec4;

inline Color colorFromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                 static_cast<float>(a) / 255.0f);
}

inline constexpr Color rgba(float r, float g, float b, float a = 1.0f) { return Color{r, g, b, a}; }

inline const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace engine
