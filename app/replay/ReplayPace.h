#pragma once
// How much of a replayed battle each drawn frame shows: the battle always runs in fixed 1/60 s
// frames, and the pace only chooses how many of them a drawn frame runs. Paused 0; the slow
// paces one every 8, 4 or 2 drawn frames; then 1 (real time at 60 drawn frames a second), 2, 4
// or 8. So the battle is frame for frame the same at every pace.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace app {

class ReplayPace {
public:
    struct Rate {
        int frames;      // battle frames run ...
        int everyDraws;  // ... once every this many drawn frames
        const char* name;
    };
    static constexpr std::array<Rate, 7> kRates = {
        {{1, 8, "1/8"}, {1, 4, "1/4"}, {1, 2, "1/2"}, {1, 1, "1"}, {2, 1, "2"}, {4, 1, "4"}, {8, 1, "8"}}};
    static constexpr int kNormal = 3;

    // The rate of a name of kRates ("1/4", "8"), or nothing.
    static std::optional<int> rateNamed(std::string_view name);
    // "1/8 1/4 1/2 1 2 4 8"
    static std::string rateNames();

    explicit ReplayPace(int rate = kNormal);

    void faster();
    void slower();
    void togglePause() { paused_ = !paused_; }
    // While paused: the next drawn frame runs one battle frame.
    void stepOnce() { stepRequested_ = paused_; }

    bool paused() const { return paused_; }
    int rate() const { return rate_; }
    // "Paused" or "Speed 1/4x".
    std::string label() const;

    // The battle frames to run before the next drawn frame.
    int framesForNextDraw();

private:
    void setRate(int rate);

    int rate_;
    int drawCount_ = 0;  // drawn frames since the last battle frame of a slow rate
    bool paused_ = false;
    bool stepRequested_ = false;
};

}  // namespace app
