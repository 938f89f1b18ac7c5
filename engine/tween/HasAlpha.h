#pragma once
// Anything whose opacity can be faded: UI images, text labels, sprites. Opacity runs from 0
// (invisible) to 1 (opaque).

namespace engine {

class HasAlpha {
public:
    virtual ~HasAlpha() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float alpha) = 0;

protected:
    HasAlpha() = default;
    HasAlpha(const HasAlpha&) = default;
    HasAlpha& operator=(const HasAlpha&) = default;
};

}  // namespace engine
