#pragma once
// An image showing a sprite, tinted by a colour. `fillAmount` (0 to 1) is the share of the image
// drawn, for gauges. Fades change `alpha`, which scales the colour's own opacity the way a canvas
// group does: a darkening backdrop of opacity 0.7 faded in to alpha 1 is drawn at 0.7.

#include <algorithm>
#include <string>

#include "engine/render/Color.h"
#include "engine/tween/HasAlpha.h"
#include "engine/ui/UIElement.h"

namespace engine {

class UIImage : public UIElement, public HasAlpha {
public:
    UIImage() = default;
    explicit UIImage(std::string spriteName) : sprite(std::move(spriteName)) {}

    std::string sprite;  // empty: a plain rectangle of the colour
    Color color = kWhite;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

    float alpha() const override { return alpha_; }
    void setAlpha(float a) override { alpha_ = a; }
    // The colour as drawn: its opacity scaled by the fade.
    Color drawnColor() const { return Color(color.r, color.g, color.b, color.a * alpha_); }

private:
    float fillAmount_ = 1.0f;
    float alpha_ = 1.0f;
};

}  // namespace engine
