/*
 * Decides how many battle frames the next drawn frame runs, from a rate table, a draw counter, a
 * pause flag and a single-step request. Rates are clamped to the table, so faster at 8 stays at 8.
 */
#include "app/replay/ReplayPace.h"

#include <algorithm>

namespace app {

std::optional<int> ReplayPace::rateNamed(std::string_view name) {
    for (std::size_t i = 0; i < kRates.size(); ++i) {
        if (name == kRates[i].name) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string ReplayPace::rateNames() {
    std::string names;
    for (const Rate& rate : kRates) names += std::string(names.empty() ? "" : " ") + rate.name;
    return names;
}

ReplayPace::ReplayPace(int rate) : rate_(std::clamp(rate, 0, static_cast<int>(kRates.size()) - 1)) {}

void ReplayPace::setRate(int rate) {
    rate_ = std::clamp(rate, 0, static_cast<int>(kRates.size()) - 1);
    // Restarting the count makes a new pace run its battle frames at the next unpaused draw.
    drawCount_ = 0;
}

void ReplayPace::faster() { setRate(rate_ + 1); }

void ReplayPace::slower() { setRate(rate_ - 1); }

std::string ReplayPace::label() const {
    if (paused_) return "Paused";
    return std::string("Speed ") + kRates[static_cast<std::size_t>(rate_)].name + "x";
}

int ReplayPace::framesForNextDraw() {
    if (paused_) {
        const int frames = stepRequested_ ? 1 : 0;
        stepRequested_ = false;
        return frames;
    }
    const Rate& rate = kRates[static_cast<std::size_t>(rate_)];
    const int frames = drawCount_ == 0 ? rate.frames : 0;
    // At 1/4 the count goes 0, 1, 2, 3, 0, so successive draws run 1, 0, 0, 0, 1 frames.
    drawCount_ = (drawCount_ + 1) % rate.everyDraws;
    return frames;
}

}  // namespace app
