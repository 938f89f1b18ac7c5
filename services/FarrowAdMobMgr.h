#pragma once
// The advertising manager, on the object "AdmobAdMgr" that the boot scene keeps for the whole
// run: initialises the rewarded-video network, keeps one rewarded advert loaded, shows it when a
// screen asks, and turns the advert's events into completedVideoSuccess / completedVideoFail on
// the screen now open (chosen by GameMgr::gameType among the registered screens).

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "services/LocalAdNetwork.h"
#include "services/ScreenCallbacks.h"
#include "services/ScreenRef.h"

namespace engine {
class Engine;
}

namespace com::FarrowTK {

class FarrowAdMobMgr : public engine::Component {
public:
    static const std::string MY_REWARDED_AD_UNIT_ID;
    static const std::string MY_REWARDED_AD_UNIT_ID_IOS;  // another platform's unit; unused here

    // The name of the object the manager sits on, by which every screen finds it.
    // The two partner networks whose consent settings init() declares, and their settings.
    static constexpr const char* kFirstPartnerNetwork = "partner-network-1";
    static constexpr const char* kGdprBehaviouralConsent = "gdpr.consent-behavioural-data";
    static constexpr const char* kCcpaDataSaleOptIn = "ccpa.opt-in-data-sale";
    static constexpr const char* kSecondPartnerNetwork = "partner-network-2";
    static constexpr const char* kGdprConsent = "gdpr.consent";

    // The manager on the object "AdmobAdMgr", or nullptr when there is none.
    static FarrowAdMobMgr* find(engine::Engine& engine);

    // --- operations ---
    void init();
    void RequestRewardedAd();
    engine::AdRequest createAdRequest() const { return {}; }
    void ShowRewardedAd();
    bool getRewardedAdLoaded() const;

    void setCompletedRewardedAd(bool inStatus) { completedRewardedAd = inStatus; }
    bool getCompletedRewardedAd() const { return completedRewardedAd; }
    void resetCompletedRewardedAd() { completedRewardedAd = false; }

    // Screen registration (each screen registers itself on its first frame).
    void setGameControllerGO(VideoResultReceiver* inVal) { _gameController_GO = ScreenRef<VideoResultReceiver>(inVal); }
    void setSelectStageControllerGO(VideoResultReceiver* inVal) {
        _selectStageController_GO = ScreenRef<VideoResultReceiver>(inVal);
    }
    void setTrainingControllerGO(VideoResultReceiver* inVal) {
        _trainingController_GO = ScreenRef<VideoResultReceiver>(inVal);
    }
    void setSandboxSelectStageControllerGO(VideoResultReceiver* inVal) {
        _sandboxSelectStageController_GO = ScreenRef<VideoResultReceiver>(inVal);
    }

    // --- advert events ---
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const engine::AdError& error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const engine::AdError& error);
    void HandleUserEarnedReward(const engine::Reward& reward);
    void HandleRewardedAdClosed();
    engine::Routine _HandleRewardedAdClosedDelayed();

    // The registered screen of the current game mode that takes video results now, or nullptr.
    VideoResultReceiver* currentScreen() const;

    // --- fields ---
    std::shared_ptr<engine::RewardedAd> rewardedAd;
    bool rewardedAdInProgress = false;
    bool completedRewardedAd = false;
    ScreenRef<VideoResultReceiver> _gameController_GO;
    ScreenRef<VideoResultReceiver> _selectStageController_GO;
    ScreenRef<VideoResultReceiver> _trainingController_GO;
    ScreenRef<VideoResultReceiver> _sandboxSelectStageController_GO;

private:
    engine::LocalAdNetwork& network() const;
};

}  // namespace com::FarrowTK
