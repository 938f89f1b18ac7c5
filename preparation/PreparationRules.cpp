/*
 * Holds the money and chance rules as functions without state: callers pass in the amount, draw or
 * count and apply the result themselves. Draws are compared with limits from Constants, and
 * exchange offers come from a fixed table.
 */
#include "preparation/PreparationRules.h"

#include <array>

#include "state/Constants.h"

namespace com::FarrowTK {

ArmyPayment armyPayment(int spent) {
    // Taking the kept half first makes both parts add up to spent: 75 gives kept 37 and charged
    // 38.
    const int kept = spent / 2;
    return ArmyPayment{spent - kept, kept};
}

int freeCoinsForDraw(int draw) {
    // The limits are cumulative, so the order of the tests matters: a draw of 5 fails the first
    // and meets the second.
    if (draw < Constants::PROBABILITY_FREE_COINS_LEGEND) return Constants::AMOUNT_FREE_COINS_LEGEND;
    if (draw < Constants::PROBABILITY_FREE_COINS_VERY_RARE) return Constants::AMOUNT_FREE_COINS_VERY_RARE;
    if (draw < Constants::PROBABILITY_FREE_COINS_RARE) return Constants::AMOUNT_FREE_COINS_RARE;
    return Constants::AMOUNT_FREE_COINS_COMMON;
}

std::string_view freeCoinsTextPrefix() { return "Congratulations!\n You get "; }
std::string_view freeCoinsTextSuffix() { return " Coins!"; }

namespace {
constexpr std::array<ExchangeOffer, 3> kExchangeOffers = {{
    {"1", 1, 90, "Do you want to change\n1 Gem for 90 Coins?"},
    {"10", 10, 1000, "Do you want to change\n10 Gems for 1000 Coins?"},
    {"100", 100, 12000, "Do you want to change\n100 Gems for 12000 Coins?"},
}};
}  // namespace

const ExchangeOffer* exchangeOffer(std::string_view amount) {
    for (const ExchangeOffer& offer : kExchangeOffers) {
        // The pointer leads into the constant table, so it stays valid and the caller must not
        // free it.
        if (offer.amount == amount) return &offer;
    }
    return nullptr;
}

bool tonberryDrawAllowed(int finishedBattlesSinceTonberry) {
    // A count equal to the prerequisite is not yet enough.
    return finishedBattlesSinceTonberry > Constants::MIN_TONBERRY_PREREQUISITE_STAGES;
}

bool tonberryFromDraw(int draw) { return draw < Constants::PERCENTAGE_TONBERRY_APPEAR; }

}  // namespace com::FarrowTK
