#pragma once
// Creates the unit's floating health bar from the "Healthbar Prefab" resource on the unit's first
// frame, keeps its colour and proportions, and owns the reference to it.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Renderer;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace com::FarrowTK {

class HealthbarTracker;

// A colour in the four-byte form of scene data.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    engine::Color toColor() const { return engine::colorFromBytes(r, g, b, a); }
    friend bool operator==(const Color32&, const Color32&) = default;
};

class TK_HB_Healthbar : public engine::Component {
public:
    engine::Ref<engine::GameObject> thisHealthbar;
    Color32 barColor;
    engine::ParticleSystem* breakFX = nullptr;
    float healthbarHeightScale = 1.0f;
    float healthbarWidthScale = 1.0f;
    bool shakeOnHit = true;

    void Start() override;
    void Update() override;

    // The bar's tracker part (nullptr before the first frame or once the bar is gone).
    HealthbarTracker* tracker() const;
    // Destroys the bar object (the unit's health ran out).
    void destroyBar();

private:
    // Parts of the bar fetched once, so the per-frame work is a few stores.
    engine::MeshRenderer* lifeBar_ = nullptr;
    engine::Renderer* breakFXChildRenderer_ = nullptr;
    engine::Transform* breakFXChild_ = nullptr;
    HealthbarTracker* tracker_ = nullptr;
    bool applied_ = false;
    Color32 appliedColor_;
    float appliedWidth_ = 0.0f;
    float appliedHeight_ = 0.0f;
};

}  // namespace com::FarrowTK
