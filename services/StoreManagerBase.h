#pragma once
// What the three store managers (IAPManager, SandboxIAPManager, IAPManager_GameScene) share: they
// register their catalogue with the purchase service on their first frame, start a purchase when
// a pack button is pressed, credit a reported pack to the stored balance, tell their screen to
// refresh its balance line, and switch the shop to a success, failure or no-connection view.
//
// The pack buttons and the result views' close buttons reach the operations by name:
// "BuyConsumable" (the product identifier as argument), "RestorePurchases", "hideViewSuccess",
// "hideViewFail", "hideViewNoConnection".

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/ScreenController.h"
#include "services/LocalPurchaseService.h"
#include "services/ScreenCallbacks.h"
#include "services/StoreCatalogue.h"

namespace engine {
class UIView;
}

namespace com::FarrowTK {

class StoreManagerBase : public engine::ScreenController, public engine::StoreListener {
public:
    // The platform the game runs on, as the restore log names it.
    static constexpr std::string_view kRuntimePlatform = "LinuxPlayer";

    void Start() override;

    void InitializePurchasing();
    bool IsInitialized() const { return m_StoreController != nullptr && m_StoreExtensionProvider != nullptr; }
    void BuyConsumable(const std::string& inVal) { BuyProductID(inVal); }
    void BuyProductID(const std::string& productId);
    void RestorePurchases();

    // --- purchase service reports ---
    void OnInitialized(engine::StoreController& controller, engine::ExtensionProvider& extensions) override;
    void OnInitializeFailed(engine::InitializationFailureReason error) override;
    engine::PurchaseProcessingResult ProcessPurchase(const engine::PurchaseEventArgs& args) override;
    void OnPurchaseFailed(const engine::Product& product, engine::PurchaseFailureReason failureReason) override;
    void OnDeferred(const engine::Product& item);

    // --- result views ---
    virtual void showViewSuccess();
    virtual void showViewFail();
    virtual void showViewNoConnection();
    virtual void hideViewSuccess();
    virtual void hideViewFail();
    virtual void hideViewNoConnection();

    // The packs this manager sells, in registration order.
    virtual std::span<const StorePack> catalogue() const = 0;
    // The screen whose balance lines and purchase sound the manager uses, or nullptr.
    virtual StoreScreen* storeScreen() const = 0;

    // --- fields ---
    engine::StoreController* m_StoreController = nullptr;
    engine::ExtensionProvider* m_StoreExtensionProvider = nullptr;
    engine::AppleExtensions* m_AppleExtensions = nullptr;
    engine::Ref<engine::UIView> viewSuccess;
    engine::Ref<engine::UIView> viewFail;
    engine::Ref<engine::UIView> viewNoConnection;
    engine::Ref<engine::UIView> viewShop;

protected:
    StoreManagerBase();

    static void show(const engine::Ref<engine::UIView>& view);
    static void hide(const engine::Ref<engine::UIView>& view);

private:
    engine::LocalPurchaseService& service() const;
};

}  // namespace com::FarrowTK
