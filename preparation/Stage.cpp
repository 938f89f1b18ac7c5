/*
 * Draws one stage button from saved star counts. Awake collects the references and rewrites both
 * identifiers as star keys; Start relies on that, since it looks up both counts by those keys
 * before choosing a look. A missing controller, image or child skips only the drawing steps that
 * need it.
 */
#include "preparation/Stage.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIImage.h"
#include "preparation/PreparationNames.h"
#include "preparation/SelectStageController.h"
#include "preparation/StageRules.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

void Stage::Awake() {
    if (engine::GameObject* controller =
            engine().findWithTag(std::string(PreparationNames::kSelectStageControllerTag))) {
        currSelectStageController =
            engine::Ref<SelectStageController>(controller->getComponent<SelectStageController>());
    }
    if (engine::Transform* star = transform().find(std::string(PreparationNames::kStageStarChild))) {
        starStage = &star->gameObject();
        starImage = engine::Ref<engine::UIImage>(star->gameObject().getComponent<engine::UIImage>());
    }
    frameImage = engine::Ref<engine::UIImage>(gameObject().getComponent<engine::UIImage>());
    if (engine::Transform* number = transform().find(std::string(PreparationNames::kStageNumberChild))) {
        textStage = &number->gameObject();
    }
    // Both names are rewritten in place, "1_2" becoming "CLEARED_STAGE_1_2", so this must run once
    // per button; a second pass would add the prefix again and the lookups in Start would use the
    // wrong key.
    stageName = stageStarKey(stageName);
    prevStageName = stageStarKey(prevStageName);
}

void Stage::Start() {
    GameMgr& manager = GameMgr::Instance();
    noStars = manager.getStageStars(stageName);
    noStarsPrevStage = manager.getStageStars(prevStageName);
    SelectStageController* controller = currSelectStageController.get();
    engine::UIImage* frame = frameImage.get();
    engine::UIImage* stars = starImage.get();

    const auto setNumberHeight = [this](float height) {
        if (engine::GameObject* number = textStage.get()) {
            // The position is read back first so that only y changes and the layout's x and z
            // survive.
            engine::Vec3 position = number->transform().localPosition();
            position.y = height;
            number->transform().setLocalPosition(position);
        }
    };

    // stageName already carries the prefix here, so "1_1" has to be prefixed for the comparison
    // too. The stage before decides alone: with 0 stars there, the button is locked whatever its
    // own count.
    if (noStarsPrevStage <= 0 && stageName != stageStarKey("1_1")) {
        if (frame && controller) frame->sprite = controller->stageLocked;
        if (engine::GameObject* star = starStage.get()) star->setActive(false);
        if (engine::GameObject* number = textStage.get()) number->setActive(false);
        return;
    }
    // 0 hides the strip and 1 to 3 pick its sprite; any other count leaves the button as the
    // layout drew it.
    if (noStars == 0) {
        if (stars) stars->gameObject().setActive(false);
        if (frame && controller) frame->sprite = controller->stageDefault;
        setNumberHeight(kNumberHeightWithoutStars);
    } else if (noStars >= 1 && noStars <= 3) {
        if (stars) {
            stars->gameObject().setActive(true);
            if (controller) {
                stars->sprite = noStars == 1   ? controller->starOne
                                : noStars == 2 ? controller->starTwo
                                               : controller->starThree;
            }
        }
        if (frame && controller) frame->sprite = controller->stageCleared;
        setNumberHeight(kNumberHeightWithStars);
    }
}

}  // namespace com::FarrowTK
