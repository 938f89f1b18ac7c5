#pragma once
// The store manager of the stage-selection and training screens (its lookup also covers the
// sandbox set-up): all ten packs. The screen it serves is found when it is created, by the game
// manager's flags: the training screen, else the sandbox set-up, else stage selection.

#include "services/ScreenRef.h"
#include "services/StoreManagerBase.h"

namespace com::FarrowTK {

class IAPManager : public StoreManagerBase {
public:
    static constexpr const char* kTrainingControllerTag = "TrainingController";
    static constexpr const char* kSandboxSelectStageControllerTag = "SandboxSelectStageController";
    static constexpr const char* kSelectStageControllerTag = "SelectStageController";

    void Awake() override;

    std::span<const StorePack> catalogue() const override { return allStorePacks(); }
    StoreScreen* storeScreen() const override { return currScreenController.get(); }

    ScreenRef<StoreScreen> currScreenController;
};

}  // namespace com::FarrowTK
