#pragma once
// An image showing a sprite, tinted by a colour. `fillAmount` (0 to 1) is the share of the image
// drawn, for gauges.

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

    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
