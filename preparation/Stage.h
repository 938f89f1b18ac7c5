#pragma once
// One stage button of the stage-selection map. When the scene is built it finds the screen's
// controller and its own frame, star strip and stage number, and turns both stage identifiers
// into star keys; on its first frame it shows itself locked, open without stars, or won with its
// star strip. Pressing it calls the controller's selectStage with the stage identifier (a
// binding of the scene layout).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class UIImage;
}  // namespace engine

namespace com::FarrowTK {

class SelectStageController;

class Stage : public engine::Component {
public:
    Stage() = default;
    Stage(std::string stage, std::string previousStage)
        : stageName(std::move(stage)), prevStageName(std::move(previousStage)) {}

    void Awake() override;
    void Start() override;

    // Local vertical position of the stage number without and with a star strip.
    static constexpr float kNumberHeightWithoutStars = -3.0f;
    static constexpr float kNumberHeightWithStars = 21.9f;

    // Set in the layout: identifiers; star keys once the button has been created.
    std::string stageName;
    std::string prevStageName;

    engine::Ref<SelectStageController> currSelectStageController;
    engine::Ref<engine::UIImage> frameImage;
    engine::Ref<engine::UIImage> starImage;
    engine::Ref<engine::GameObject> starStage;
    engine::Ref<engine::GameObject> textStage;
    int noStars = 0;
    int noStarsPrevStage = 0;
};

}  // namespace com::FarrowTK
