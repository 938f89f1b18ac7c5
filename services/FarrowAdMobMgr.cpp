#include "services/FarrowAdMobMgr.h"

#include "build_settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace com::FarrowTK {

const std::string FarrowAdMobMgr::MY_REWARDED_AD_UNIT_ID = build_settings::kAdUnitId;
const std::string FarrowAdMobMgr::MY_REWARDED_AD_UNIT_ID_IOS = "unused-ios-rewarded-unit";

FarrowAdMobMgr* FarrowAdMobMgr::find(engine::Engine& engine) {
    engine::GameObject* object = engine.find(std::string(SharedNames::kAdManagerObject));
    return object ? object->getComponent<FarrowAdMobMgr>() : nullptr;
}

engine::LocalAdNetwork& FarrowAdMobMgr::network() const { return engine().system<engine::LocalAdNetwork>(); }

void FarrowAdMobMgr::init() {
    network().initialize([] {});
    network().setConsent(kFirstPartnerNetwork, {{kGdprBehaviouralConsent, true}, {kCcpaDataSaleOptIn, true}});
    network().setConsent(kSecondPartnerNetwork, {{kGdprConsent, true}});
    RequestRewardedAd();
}

void FarrowAdMobMgr::RequestRewardedAd() {
    // The previous advert is dropped; if it is on screen it still reports its outcome here.
    rewardedAd = network().createRewardedAd(MY_REWARDED_AD_UNIT_ID);
    // The handlers reach this manager only while it exists: an advert on screen outlives its owner.
    const engine::Ref<FarrowAdMobMgr> self(this);
    engine::RewardedAd& ad = *rewardedAd;
    ad.onLoaded = [self] {
        if (self) self->HandleRewardedAdLoaded();
    };
    ad.onFailedToLoad = [self](const engine::AdError& error) {
        if (self) self->HandleRewardedAdFailedToLoad(error);
    };
    ad.onOpening = [self] {
        if (self) self->HandleRewardedAdOpening();
    };
    ad.onFailedToShow = [self](const engine::AdError& error) {
        if (self) self->HandleRewardedAdFailedToShow(error);
    };
    ad.onUserEarnedReward = [self](const engine::Reward& reward) {
        if (self) self->HandleUserEarnedReward(reward);
    };
    ad.onClosed = [self] {
        if (self) self->HandleRewardedAdClosed();
    };
    ad.load(createAdRequest());
}

void FarrowAdMobMgr::ShowRewardedAd() {
    if (!getRewardedAdLoaded()) return;
    rewardedAdInProgress = true;
    rewardedAd->show();
}

bool FarrowAdMobMgr::getRewardedAdLoaded() const { return rewardedAd && rewardedAd->isLoaded(); }

VideoResultReceiver* FarrowAdMobMgr::currentScreen() const {
    const GameMgr* manager = GameMgr::instanceOrNull();
    if (!manager) return nullptr;
    VideoResultReceiver* screen = nullptr;
    switch (manager->gameType) {
        case GameType::Game: screen = _gameController_GO.get(); break;
        case GameType::PreGame: screen = _selectStageController_GO.get(); break;
        case GameType::Training: screen = _trainingController_GO.get(); break;
        case GameType::Sandbox: screen = _sandboxSelectStageController_GO.get(); break;
    }
    // The battle screen takes results only while one of its offers is open.
    return screen && screen->acceptsVideoResults() ? screen : nullptr;
}

// A failed load is not retried here: the screens request again when they find no advert loaded.
void FarrowAdMobMgr::HandleRewardedAdLoaded() {}
void FarrowAdMobMgr::HandleRewardedAdFailedToLoad(const engine::AdError& error) { (void)error; }
void FarrowAdMobMgr::HandleRewardedAdOpening() {}

void FarrowAdMobMgr::HandleRewardedAdFailedToShow(const engine::AdError& error) {
    (void)error;
    if (VideoResultReceiver* screen = currentScreen()) screen->completedVideoFail();
}

void FarrowAdMobMgr::HandleUserEarnedReward(const engine::Reward& reward) {
    (void)reward;
    rewardedAdInProgress = false;
    completedRewardedAd = true;
    if (VideoResultReceiver* screen = currentScreen()) screen->completedVideoSuccess();
}

void FarrowAdMobMgr::HandleRewardedAdClosed() {
    if (!currentScreen()) return;
    engine().scheduler().run(_HandleRewardedAdClosedDelayed(), engine::Segment::Update, &gameObject());
}

engine::Routine FarrowAdMobMgr::_HandleRewardedAdClosedDelayed() {
    co_await engine::waitForSeconds(1.0f);
    if (!rewardedAdInProgress) {
        RequestRewardedAd();
    } else if (VideoResultReceiver* screen = currentScreen()) {
        // Closed without the reward; the next advert is requested by the screens when they find none.
        screen->completedVideoFail();
    }
}

}  // namespace com::FarrowTK
