#pragma once
// The money and chance rules of the preparation screens: the payment at departure, the video
// reward draw, the gem exchange offers and the Tonberry draw.

#include <string_view>

namespace com::FarrowTK {

// Departure to a campaign battle charges half the army's price, rounded up; the other half is
// never charged. The charged part is held so that a won battle can credit it back.
struct ArmyPayment {
    int charged = 0;  // taken from the balance and recorded as onHold_Coins
    int kept = 0;     // spent / 2, rounded toward zero
};
ArmyPayment armyPayment(int spent);

// Coins of a video reward for a draw d of 0 … 99, with cumulative thresholds: below 1 the
// legend reward, below 10 the very rare, below 30 the rare, else the common one.
int freeCoinsForDraw(int draw);
// The reward panel's text, "Congratulations!\n You get 80 Coins!".
std::string_view freeCoinsTextPrefix();
std::string_view freeCoinsTextSuffix();

struct ExchangeOffer {
    std::string_view amount;  // the buttons' argument: "1", "10", "100"
    int gems = 0;
    int coins = 0;
    std::string_view question;
};
// The offer named by an exchange button's argument; null for any other text.
const ExchangeOffer* exchangeOffer(std::string_view amount);

// A random Tonberry needs more finished battles since the last one than the prerequisite count.
bool tonberryDrawAllowed(int finishedBattlesSinceTonberry);
// A draw of 0 … 99 brings the Tonberry when it is below the appearance percentage.
bool tonberryFromDraw(int draw);

}  // namespace com::FarrowTK
