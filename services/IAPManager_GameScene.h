#pragma once
// The store of the battle scene: the five gem packs only. Its result views appear only while the
// battle's end-of-battle offer is open; otherwise a purchase is still credited but nothing
// changes on screen. Closing its success view returns to the offer the player came from.

#include "services/ScreenRef.h"
#include "services/StoreManagerBase.h"

namespace com::FarrowTK {

class IAPManager_GameScene : public StoreManagerBase {
public:
    std::span<const StorePack> catalogue() const override { return gemStorePacks(); }
    StoreScreen* storeScreen() const override { return currGameController.get(); }

    void showViewSuccess() override;
    void showViewFail() override;
    void showViewNoConnection() override;
    void hideViewSuccess() override;
    void hideViewFail() override;
    void hideViewNoConnection() override;

    ScreenRef<BattleStoreScreen> currGameController;
    engine::Ref<engine::UIView> viewTopElements;
    engine::Ref<engine::UIView> viewDoubleCoins;
    engine::Ref<engine::UIView> viewHalfCoins;

private:
    bool offerOpen() const;
    void replaceShopWith(const engine::Ref<engine::UIView>& view);
};

}  // namespace com::FarrowTK
