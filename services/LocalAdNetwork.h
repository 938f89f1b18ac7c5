#pragma once
// The desktop build's rewarded-video network. It behaves like a device's advertising SDK: adverts
// are created for a unit identifier, loaded with a request (answered after a short delay, filled
// or not by the `fill` setting), and shown; a shown advert stays on screen until the player (the
// window's full-screen stand-in) or the script (`ad finish`, `ad close`) answers it.
//
// Every event is raised on the main loop: from the network's frame hook (start of each frame),
// or from inside the answering call (finishShowing / closeShowing). show() itself never raises
// an event; "opening", and "failed to show" when the show fails, follow at the start of the next
// frame.
//
// An advert object belongs to whoever created it; dropping it drops its pending load, and no
// event of it arrives afterwards. Only an advert that is on screen is kept alive by the network
// until it is answered. Adverts must not outlive the engine that made them.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class LocalAdNetwork;

// A request for an advert: no targeting, keywords or extras.
struct AdRequest {};

struct AdError {
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    RewardedAd(LocalAdNetwork& network, std::string unitId);
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // The six events.
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void(const AdError&)> onFailedToShow;
    std::function<void(const Reward&)> onUserEarnedReward;
    std::function<void()> onClosed;

    // Starts loading (again); the answer comes after the network's load delay.
    void load(const AdRequest& request);
    // Loaded and not yet shown.
    bool isLoaded() const { return loaded_; }
    // Shows a loaded advert (it is used up); an advert not loaded fails to show, without opening.
    void show();

    const std::string& unitId() const { return unitId_; }
    // Drops every event handler (an owner that goes away calls this).
    void clearEvents();

private:
    friend class LocalAdNetwork;

    LocalAdNetwork& network_;
    std::string unitId_;
    bool loaded_ = false;
};

class LocalAdNetwork {
public:
    static constexpr double kLoadSeconds = 0.5;
    static constexpr double kVideoSeconds = 5.0;  // the nominal length the countdown shows

    explicit LocalAdNetwork(Engine& engine);
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    // Initialises the network; the completion callback runs at the start of the next frame.
    void initialize(std::function<void()> onComplete);
    bool isInitialized() const { return initialized_; }

    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId);

    // Consent settings of a partner network, recorded as given (one call per network).
    void setConsent(const std::string& network, const std::map<std::string, bool>& settings);
    std::optional<bool> consent(const std::string& network, const std::string& setting) const;

    // --- settings ---
    // Whether load requests are filled; read when a load is answered. Default on.
    void setFill(bool fill) { fill_ = fill; }
    bool fill() const { return fill_; }
    // The next show fails (after "opening"); the setting is used up by that show.
    void setFailNextShow(bool fail) { failNextShow_ = fail; }
    bool failNextShow() const { return failNextShow_; }

    // --- the advert on screen ---
    bool isShowing() const { return showing_ != nullptr; }
    // Seconds left of the nominal video, counting down on unscaled time; 0 once it has run out.
    double secondsLeft() const;
    // Watched to the end: "user earned reward", then "closed". False when nothing is showing.
    // The answer may come at any time; the window offers it once the countdown has run out.
    bool finishShowing();
    // Closed early: "closed" without a reward. False when nothing is showing.
    bool closeShowing();

    // Loads not yet answered (of adverts still alive).
    std::size_t pendingLoads() const;

private:
    friend class RewardedAd;

    struct PendingLoad {
        std::weak_ptr<RewardedAd> ad;
        double answerAt = 0.0;
    };

    void startLoad(RewardedAd& ad);
    void startShow(RewardedAd& ad);
    void onFrame();
    void answerLoads();
    void deliverQueued();
    void deliverOpening();
    void endShowing(bool rewarded);

    Engine& engine_;
    bool initialized_ = false;
    bool fill_ = true;
    bool failNextShow_ = false;
    std::map<std::string, std::map<std::string, bool>> consent_;
    std::vector<PendingLoad> loads_;
    std::vector<std::function<void()>> queued_;  // raised at the start of the next frame
    std::shared_ptr<RewardedAd> showing_;
    bool openingRaised_ = false;
    double shownAt_ = 0.0;
};

}  // namespace engine
