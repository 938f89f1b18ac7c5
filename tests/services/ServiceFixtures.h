#pragma once
// Shared pieces of the services tests: a screen that records what the services call on it, and
// engine helpers.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "services/ScreenCallbacks.h"

namespace services_test {

// A screen of any kind: takes video results and store reports, and records them in order.
class RecordingScreen : public engine::Component,
                        public com::FarrowTK::VideoResultReceiver,
                        public com::FarrowTK::BattleStoreScreen {
public:
    void completedVideoSuccess() override { calls.push_back("completedVideoSuccess"); }
    void completedVideoFail() override { calls.push_back("completedVideoFail"); }
    bool acceptsVideoResults() const override { return open; }

    void setPostPurchasePlayerCoinsText(int amount) override {
        calls.push_back("setPostPurchasePlayerCoinsText " + std::to_string(amount));
    }
    void setPostPurchasePlayerGemsText() override { calls.push_back("setPostPurchasePlayerGemsText"); }
    void playSoundBuy() override { calls.push_back("playSoundBuy"); }
    bool offerOpen() const override { return open; }
    bool battleWon() const override { return won; }

    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }

    bool open = true;  // the battle screen's offer is open (other screens always take results)
    bool won = false;
    std::vector<std::string> calls;
};

inline RecordingScreen* addScreen(engine::Engine& engine, const std::string& name,
                                  const std::string& tag = "Untagged") {
    engine::GameObject* object = engine.createObject(name);
    object->setTag(tag);
    return object->addComponent<RecordingScreen>();
}

// Frames of 1/60 s covering at least that many seconds.
inline void runSeconds(engine::Engine& engine, double seconds) {
    engine.runFrames(static_cast<int>(seconds * 60.0) + 1);
}

}  // namespace services_test
