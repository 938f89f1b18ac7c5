#pragma once
// A text label. Rich-text labels may carry markup for the window renderer; `text` is stored as set.

#include <string>

#include "engine/render/Color.h"
#include "engine/tween/HasAlpha.h"
#include "engine/ui/UIElement.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class UILabel : public UIElement, public HasAlpha {
public:
    UILabel() = default;
    explicit UILabel(std::string initialText) : text(std::move(initialText)) {}

    std::string text;
    float fontSize = 24.0f;  // pixels
    Color color = kWhite;
    TextAlignment alignment = TextAlignment::Center;
    bool richText = false;

    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

}  // namespace engine
