/*
 * Runs each advert through load, show and answer as a small state machine driven by the engine's
 * input-phase frame hook. Loads wait in loads_ until their time comes, failed shows and the
 * initialisation callback wait in queued_, and the one advert on screen sits in showing_. Handlers
 * are free to call back into the network, so state is updated, or moved into locals, before they
 * are called.
 */
#include "services/LocalAdNetwork.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {

namespace {

// Calls a copy of the slot: the handler may replace the slot, or drop the advert, while it runs.
template <class Slot, class... Args>
void raise(const Slot& slot, const Args&... args) {
    const Slot handler = slot;
    if (handler) handler(args...);
}

}  // namespace

// --- RewardedAd ------------------------------------------------------------------------------

RewardedAd::RewardedAd(LocalAdNetwork& network, std::string unitId) : network_(network), unitId_(std::move(unitId)) {}

void RewardedAd::load(const AdRequest& request) {
    (void)request;  // the local network serves every request alike
    network_.startLoad(*this);
}

void RewardedAd::show() { network_.startShow(*this); }

void RewardedAd::clearEvents() {
    onLoaded = nullptr;
    onFailedToLoad = nullptr;
    onOpening = nullptr;
    onFailedToShow = nullptr;
    onUserEarnedReward = nullptr;
    onClosed = nullptr;
}

// --- LocalAdNetwork --------------------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(Engine& engine) : engine_(engine) {
    engine_.addFrameHook(FramePhase::Input, [this] { onFrame(); });
}

void LocalAdNetwork::initialize(std::function<void()> onComplete) {
    queued_.push_back([this, onComplete = std::move(onComplete)] {
        initialized_ = true;
        if (onComplete) onComplete();
    });
}

// Loading and showing call shared_from_this, so an advert must be owned by a shared_ptr; on one
// built any other way those calls throw.
std::shared_ptr<RewardedAd> LocalAdNetwork::createRewardedAd(const std::string& unitId) {
    return std::make_shared<RewardedAd>(*this, unitId);
}

void LocalAdNetwork::setConsent(const std::string& network, const std::map<std::string, bool>& settings) {
    // Merges into what is already recorded: a setting not named in this call keeps its earlier
    // value.
    for (const auto& [setting, value] : settings) consent_[network][setting] = value;
}

std::optional<bool> LocalAdNetwork::consent(const std::string& network, const std::string& setting) const {
    auto found = consent_.find(network);
    if (found == consent_.end()) return std::nullopt;
    auto value = found->second.find(setting);
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

double LocalAdNetwork::secondsLeft() const {
    if (!showing_) return 0.0;
    // An advert shown at 10.0 has 3.0 seconds left at 12.0, and at 17.0 the negative result is
    // clamped to 0. Reaching 0 does not end the showing.
    const double watched = engine_.time().unscaledTime() - shownAt_;
    return std::max(0.0, kVideoSeconds - watched);
}

std::size_t LocalAdNetwork::pendingLoads() const {
    return static_cast<std::size_t>(
        std::count_if(loads_.begin(), loads_.end(), [](const PendingLoad& load) { return !load.ad.expired(); }));
}

void LocalAdNetwork::startLoad(RewardedAd& ad) {
    ad.loaded_ = false;
    const std::shared_ptr<RewardedAd> self = ad.shared_from_this();
    // A repeated load replaces the waiting one, so the advert gets a single answer and its delay
    // starts again.
    std::erase_if(loads_, [&](const PendingLoad& load) { return load.ad.lock() == self; });
    loads_.push_back({self, engine_.time().unscaledTime() + kLoadSeconds});
}

void LocalAdNetwork::startShow(RewardedAd& ad) {
    const std::weak_ptr<RewardedAd> weak = ad.shared_from_this();
    auto failLater = [this, weak](std::string message, bool opened) {
        // The advert is held weakly and locked once per event, because the opening handler may
        // drop it; the failure is then not raised.
        queued_.push_back([weak, message = std::move(message), opened] {
            if (opened) {
                if (auto shown = weak.lock()) raise(shown->onOpening);
            }
            if (auto shown = weak.lock()) raise(shown->onFailedToShow, AdError{message});
        });
    };
    // Tested before the loaded flag is cleared, so an advert refused because another is on screen
    // stays loaded and can be shown later.
    if (showing_) {
        failLater("Another advert is on screen", false);
        return;
    }
    if (!ad.loaded_) {
        failLater("The advert is not loaded", false);
        return;
    }
    ad.loaded_ = false;
    // Reached only by a show that passed both checks above, so a show refused earlier does not use
    // up the setting.
    if (failNextShow_) {
        failNextShow_ = false;
        failLater("The advert could not be shown", true);
        return;
    }
    showing_ = ad.shared_from_this();
    openingRaised_ = false;
    shownAt_ = engine_.time().unscaledTime();
}

bool LocalAdNetwork::finishShowing() {
    if (!showing_) return false;
    endShowing(true);
    return true;
}

bool LocalAdNetwork::closeShowing() {
    if (!showing_) return false;
    endShowing(false);
    return true;
}

void LocalAdNetwork::endShowing(bool rewarded) {
    // Off screen before any handler runs, so a handler may show the next advert.
    const std::shared_ptr<RewardedAd> ad = std::exchange(showing_, nullptr);
    // An answer can come before the frame hook has announced the advert; opening is then raised
    // here so that it still precedes the reward and closed events.
    if (!openingRaised_) raise(ad->onOpening);
    openingRaised_ = false;
    if (rewarded) raise(ad->onUserEarnedReward, Reward{"Reward", 1.0});
    raise(ad->onClosed);
}

void LocalAdNetwork::onFrame() {
    // Opening comes last, so an advert shown by a handler in either earlier step is announced in
    // this same pass.
    deliverQueued();
    answerLoads();
    deliverOpening();
}

void LocalAdNetwork::deliverQueued() {
    std::vector<std::function<void()>> due;
    // Swapping empties the queue first: an event that queues another neither disturbs this loop
    // nor runs before the next frame.
    due.swap(queued_);
    for (const auto& event : due) event();
}

void LocalAdNetwork::answerLoads() {
    const double now = engine_.time().unscaledTime();
    // Due adverts are collected before any handler runs, since a handler may call load and change
    // loads_. The strong references also keep each advert alive through its own event. A load
    // requested at 2.0 is answered on the first frame at or after 2.5.
    std::vector<std::shared_ptr<RewardedAd>> answered;
    std::erase_if(loads_, [&](const PendingLoad& load) {
        if (load.ad.expired()) return true;
        if (load.answerAt > now) return false;
        answered.push_back(load.ad.lock());
        return true;
    });
    for (const auto& ad : answered) {
        // The fill setting is read per advert, so a handler that changes it affects the adverts
        // still to be answered in this batch.
        ad->loaded_ = fill_;
        if (fill_) {
            raise(ad->onLoaded);
        } else {
            raise(ad->onFailedToLoad, AdError{"No fill"});
        }
    }
}

void LocalAdNetwork::deliverOpening() {
    if (!showing_ || openingRaised_) return;
    // Set before the handler runs: if the handler finishes or closes the advert, endShowing must
    // not raise opening a second time.
    openingRaised_ = true;
    const std::shared_ptr<RewardedAd> ad = showing_;
    raise(ad->onOpening);
}

}  // namespace engine
