/*
 * Swaps the battle's shop for a result view and back again. The show methods act only while the
 * offer is open; the hide methods do not check it.
 */
#include "services/IAPManager_GameScene.h"

#include "engine/ui/UIView.h"

namespace com::FarrowTK {

bool IAPManager_GameScene::offerOpen() const {
    const BattleStoreScreen* battle = currGameController.get();
    return battle && battle->offerOpen();
}

void IAPManager_GameScene::replaceShopWith(const engine::Ref<engine::UIView>& view) {
    hide(viewTopElements);
    hide(viewShop);
    show(view);
}

void IAPManager_GameScene::showViewSuccess() {
    // Passing this check also proves that currGameController is set, which the sound call relies
    // on.
    if (!offerOpen()) return;
    currGameController->playSoundBuy();
    replaceShopWith(viewSuccess);
}

void IAPManager_GameScene::showViewFail() {
    if (!offerOpen()) return;
    replaceShopWith(viewFail);
}

void IAPManager_GameScene::showViewNoConnection() {
    if (!offerOpen()) return;
    replaceShopWith(viewNoConnection);
}

void IAPManager_GameScene::hideViewSuccess() {
    hide(viewSuccess);
    // With no battle screen bound, the result counts as not won and the half-coins view is shown.
    const BattleStoreScreen* battle = currGameController.get();
    show(battle && battle->battleWon() ? viewDoubleCoins : viewHalfCoins);
}

void IAPManager_GameScene::hideViewFail() {
    hide(viewFail);
    show(viewShop);
    show(viewTopElements);
}

void IAPManager_GameScene::hideViewNoConnection() {
    hide(viewNoConnection);
    show(viewShop);
    show(viewTopElements);
}

}  // namespace com::FarrowTK
