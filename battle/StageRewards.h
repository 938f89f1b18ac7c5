#pragma once
// The reward rules of a won battle as pure functions: the survival share, the stars of a stage,
// the coin reward from the stored star record, the Tonberry bonus by world, the unit unlocks and
// the values of the coin count-up display.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace com::FarrowTK::StageRewards {

// The reward constants of one first-world stage ("1_1" ... "1_9").
struct StageRule {
    std::string_view stage;
    std::string_view recordKey;           // CLEARED_STAGE_<id>
    int star2Threshold = 0;               // least share of the army alive, in whole percent, for star 2
    int star3TimeLimit = 0;               // star 3 (or 2) needs a battle strictly shorter than this, in s
    std::array<int, 3> firstTimeCoins{};  // stars 1, 2, 3 above the stored record
    std::array<int, 3> nextTimeCoins{};   // stars 1, 2, 3 already in the record
};

inline constexpr std::string_view kBossStage = "1_BOSS";
inline constexpr int kBossFirstClearCoins = 150;
inline constexpr int kBossRepeatCoins = 50;

// The rule of "1_1" ... "1_9"; nothing for any other id ("1_BOSS" has a rule of its own).
const StageRule* firstWorldStageRule(std::string_view stage);
// The stored-record key of a first-world stage, "1_BOSS" included; empty for any other id.
std::string_view recordKeyOf(std::string_view stage);

// Share of the army still alive in whole percent, truncated: alive * 100 / init (0 for no army).
int survivalShare(int alive, int init);

struct StarAward {
    bool star2reached = false;
    bool star3reached = false;
    int stars() const { return 1 + (star2reached ? 1 : 0) + (star3reached ? 1 : 0); }
};

// The stars of a won campaign battle (not a Tonberry one). "1_1" ... "1_9": star 2 for survival at
// or above the threshold, then one more for a battle under the time limit; "1_BOSS": always
// three; any other id: one.
StarAward campaignStars(std::string_view stage, int alive, int init, float gameTime);

// A stored star record: 1, 2 or 3, anything else counts as 0.
int validRecord(int stored);

struct CoinAward {
    int coins = 0;
    std::optional<int> recordToSave;  // the new star record, when it rises
};

// The coin reward of a won campaign battle with `stars` stars, given the stored record.
CoinAward stageCoins(std::string_view stage, int stars, int storedRecord);

// The Tonberry bonus by the stage id's world: "1_1" ... "1_9" 100, "2_x" 150, "3_x" 200,
// "4_x" 300, "5_x" 500; any other id ("1_BOSS", "2_BOSS" ...) 100.
int tonberryCoins(std::string_view stage);

// The new-unit announcement of a cleared stage.
enum class UnlockSprite { HandGun, MachineGun, RailGun, Bazooka };
struct UnitUnlock {
    std::string_view stage;
    std::string_view text;
    std::string_view unlockKey;
    UnlockSprite sprite;
};
const UnitUnlock* unitUnlockFor(std::string_view stage);

// The six values the coin count-up shows, one per frame: m, 2m, 3m, 4m, 5m, amount (m = amount / 5).
std::array<int, 6> countUpValues(int amount);

// An amount formatted "{0:n0}": grouped thousands with commas, no decimals ("1,234", "-45").
std::string formatN0(int value);

}  // namespace com::FarrowTK::StageRewards
