#include "battle/TK_HB_Healthbar.h"

#include "battle/BattleNames.h"
#include "battle/HealthbarAnchor.h"
#include "battle/HealthbarTracker.h"
#include "battle/TK_HB_Unit_Health.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace com::FarrowTK {

void TK_HB_Healthbar::Start() {
    if (!engine().drawn()) return;  // a bar is only ever seen: none is made where nobody draws
    const engine::Template* recipe =
        engine().system<engine::Resources>().load(std::string(BattleNames::kHealthbarResource));
    if (!recipe) return;  // no bar template registered: the unit fights without a bar

    HealthbarAnchor* anchor = gameObject().getComponentInChildren<HealthbarAnchor>();
    const engine::Vec3 at = anchor ? anchor->transform().position() : transform().position();
    engine::GameObject* bar = engine().instantiate(*recipe, at, engine::identityRotation());
    thisHealthbar = bar;

    tracker_ = bar->getComponent<HealthbarTracker>();
    if (!tracker_) return;
    tracker_->unit = &gameObject();
    if (auto* health = gameObject().getComponent<TK_HB_Unit_Health>()) health->healthBarHolder = tracker_->holder;
    breakFX = tracker_->breakFX;
    lifeBar_ = tracker_->lifeBar;
    if (breakFX && !breakFX->transform().children().empty()) {
        breakFXChild_ = breakFX->transform().children().front();
        breakFXChildRenderer_ = breakFXChild_->gameObject().getComponent<engine::Renderer>();
    }
    if (anchor) tracker_->followPoint = &anchor->gameObject();
}

HealthbarTracker* TK_HB_Healthbar::tracker() const { return thisHealthbar ? tracker_ : nullptr; }

void TK_HB_Healthbar::Update() {
    if (!engine().drawn()) {
        Component::Update();  // the bar's look is only ever seen: no more updates
        return;
    }
    // The look is set again only when it changed: the result is the same, at a fraction of the cost
    // for a hundred bars (not even the bar is looked up).
    if (applied_ && appliedColor_ == barColor && appliedWidth_ == healthbarWidthScale &&
        appliedHeight_ == healthbarHeightScale) {
        return;
    }
    engine::GameObject* bar = thisHealthbar.get();
    if (!bar) return;
    applied_ = true;
    appliedColor_ = barColor;
    appliedWidth_ = healthbarWidthScale;
    appliedHeight_ = healthbarHeightScale;
    const engine::Color color = barColor.toColor();
    if (lifeBar_) lifeBar_->material().color = color;
    if (breakFXChildRenderer_) breakFXChildRenderer_->material().color = color;

    bar->transform().setLocalScale({healthbarWidthScale, healthbarHeightScale, healthbarHeightScale});
    if (breakFX) breakFX->transform().setLocalScale({1.0f, healthbarHeightScale, healthbarHeightScale});
    if (breakFXChild_) breakFXChild_->setLocalScale(engine::Vec3(healthbarHeightScale));
}

void TK_HB_Healthbar::destroyBar() {
    if (engine::GameObject* bar = thisHealthbar.get()) engine().destroy(bar);
    thisHealthbar.reset();
    tracker_ = nullptr;
    lifeBar_ = nullptr;
    breakFXChildRenderer_ = nullptr;
    breakFXChild_ = nullptr;
    breakFX = nullptr;
    applied_ = false;
}

}  // namespace com::FarrowTK
