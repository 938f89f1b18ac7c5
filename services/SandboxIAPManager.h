#pragma once
// The store manager of the sandbox set-up screen: all ten packs, for the screen set in the scene.

#include "services/ScreenRef.h"
#include "services/StoreManagerBase.h"

namespace com::FarrowTK {

class SandboxIAPManager : public StoreManagerBase {
public:
    std::span<const StorePack> catalogue() const override { return allStorePacks(); }
    StoreScreen* storeScreen() const override { return currSandboxSelectStageController.get(); }

    ScreenRef<StoreScreen> currSandboxSelectStageController;
};

}  // namespace com::FarrowTK
