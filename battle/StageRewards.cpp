/*
 * Works out what a finished battle pays and what it unlocks, from constant tables and the
 * arguments alone; nothing is stored here. campaignStars judges survivors and time, and stageCoins
 * turns a star count and the stored record into coins and, when the record improves, a new one for
 * the caller to save. Stages are matched by their exact text, with the boss stage handled apart
 * from the table of rules.
 */
#include "battle/StageRewards.h"

#include <cstdint>

#include "state/Constants.h"

namespace com::FarrowTK::StageRewards {

namespace {

// ID serves twice: #ID makes the stage's text, such as "1_5", and ## pastes it into the constants'
// names. A new stage therefore needs the full set of constants under that pattern.
#define STICK_LEGION_STAGE_RULE(ID)                                                                          \
    StageRule {                                                                                              \
#ID, Constants::CLEARED_STAGE_##ID, Constants::STAGE_##ID##_STAR2_MAX_PCT_UNITS_LOST,                \
            Constants::STAGE_##ID##_STAR3_MAX_TIME_TAKEN,                                                    \
            {Constants::STAGE_##ID##_STAR1_COINS_FIRST_TIME, Constants::STAGE_##ID##_STAR2_COINS_FIRST_TIME, \
             Constants::STAGE_##ID##_STAR3_COINS_FIRST_TIME },                                               \
             {Constants::STAGE_##ID##_STAR1_COINS_NEXT_TIME, Constants::STAGE_##ID##_STAR2_COINS_NEXT_TIME,  \
              Constants::STAGE_##ID##_STAR3_COINS_NEXT_TIME },                                               \
    }

const std::array<StageRule, 9> kStageRules = {
    STICK_LEGION_STAGE_RULE(1_1), STICK_LEGION_STAGE_RULE(1_2), STICK_LEGION_STAGE_RULE(1_3),
    STICK_LEGION_STAGE_RULE(1_4), STICK_LEGION_STAGE_RULE(1_5), STICK_LEGION_STAGE_RULE(1_6),
    STICK_LEGION_STAGE_RULE(1_7), STICK_LEGION_STAGE_RULE(1_8), STICK_LEGION_STAGE_RULE(1_9),
};

#undef STICK_LEGION_STAGE_RULE

const std::array<UnitUnlock, 4> kUnlocks = {{
    {"1_5", "Hand Gun Unit", Constants::UNLOCKED_UNIT_HANDGUN, UnlockSprite::HandGun},
    {"1_BOSS", "Machine Gun Unit", Constants::UNLOCKED_UNIT_MACHINEGUN, UnlockSprite::MachineGun},
    {"2_5", "Rail Gun Unit", Constants::UNLOCKED_UNIT_RAILGUN, UnlockSprite::RailGun},
    {"2_BOSS", "Bazooka Unit", Constants::UNLOCKED_UNIT_BAZOOKA, UnlockSprite::Bazooka},
}};

}  // namespace

// The pointer leads into the constant table, so it stays valid. Null also covers the boss stage,
// which callers test for next.
const StageRule* firstWorldStageRule(std::string_view stage) {
    for (const StageRule& rule : kStageRules) {
        if (rule.stage == stage) return &rule;
    }
    return nullptr;
}

std::string_view recordKeyOf(std::string_view stage) {
    if (const StageRule* rule = firstWorldStageRule(stage)) return rule->recordKey;
    if (stage == kBossStage) return Constants::CLEARED_STAGE_1_BOSS;
    // An empty key means the stage has no record.
    return {};
}

int survivalShare(int alive, int init) {
    if (init <= 0) return 0;
    // Multiplied in 64 bits so a large count can't overflow, then rounded down: 2 of 3 alive gives
    // 66, which misses a threshold of 67.
    return static_cast<int>(static_cast<std::int64_t>(alive) * 100 / init);
}

StarAward campaignStars(std::string_view stage, int alive, int init, float gameTime) {
    StarAward award;
    if (const StageRule* rule = firstWorldStageRule(stage)) {
        if (survivalShare(alive, init) >= rule->star2Threshold) award.star2reached = true;
        // A time strictly under the limit adds one star to whatever survival earned: the third if
        // the second is reached, otherwise the second. A fast battle with heavy losses thus ends
        // at two.
        if (gameTime < static_cast<float>(rule->star3TimeLimit)) {
            if (award.star2reached) {
                award.star3reached = true;
            } else {
                award.star2reached = true;
            }
        }
    } else if (stage == kBossStage) {
        award.star2reached = award.star3reached = true;
    }
    return award;
}

// A stored value outside 1 to 3 counts as never cleared.
int validRecord(int stored) { return stored >= 1 && stored <= 3 ? stored : 0; }

CoinAward stageCoins(std::string_view stage, int stars, int storedRecord) {
    CoinAward award;
    if (const StageRule* rule = firstWorldStageRule(stage)) {
        const int prev = validRecord(storedRecord);
        for (int k = 1; k <= stars && k <= 3; ++k) {
            const auto index = static_cast<std::size_t>(k - 1);
            // Each star is paid separately. With 3 stars and a record of 1, star 1 pays the repeat
            // amount and stars 2 and 3 the first-time amounts.
            award.coins += k > prev ? rule->firstTimeCoins[index] : rule->nextTimeCoins[index];
        }
        if (stars > prev) award.recordToSave = stars;
    } else if (stage == kBossStage) {
        // The boss has no partial record: any stored value but 3 pays the first-clear coins.
        if (storedRecord != 3) {
            award.coins = kBossFirstClearCoins;
            award.recordToSave = 3;
        } else {
            award.coins = kBossRepeatCoins;
        }
    }
    return award;
}

int tonberryCoins(std::string_view stage) {
    // Accepts only a three-character stage such as "2_5"; others, "2_BOSS" included, fall back to
    // the first world's amount.
    const bool worldStage = stage.size() == 3 && stage[1] == '_' && stage[2] >= '1' && stage[2] <= '9';
    if (!worldStage) return Constants::COINS_TONBERRY_STAGE_1;
    switch (stage[0]) {
        case '1': return Constants::COINS_TONBERRY_STAGE_1;
        case '2': return Constants::COINS_TONBERRY_STAGE_2;
        case '3': return Constants::COINS_TONBERRY_STAGE_3;
        case '4': return Constants::COINS_TONBERRY_STAGE_4;
        case '5': return Constants::COINS_TONBERRY_STAGE_5;
        default: return Constants::COINS_TONBERRY_STAGE_1;
    }
}

const UnitUnlock* unitUnlockFor(std::string_view stage) {
    for (const UnitUnlock& unlock : kUnlocks) {
        if (unlock.stage == stage) return &unlock;
    }
    return nullptr;
}

// Five equal steps, then the exact amount to make up for the division: 23 gives 4, 8, 12, 16, 20,
// 23.
std::array<int, 6> countUpValues(int amount) {
    const int m = amount / 5;
    return {m, 2 * m, 3 * m, 4 * m, 5 * m, amount};
}

std::string formatN0(int value) {
    const bool negative = value < 0;
    // Widened before negating, since the lowest int has no positive counterpart in int.
    std::int64_t magnitude = value;
    if (negative) magnitude = -magnitude;
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) grouped.push_back('-');
    // Length of the first group: 1234567 has 7 digits, so lead is 1 and commas fall before indexes
    // 1 and 4, giving 1,234,567.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

}  // namespace com::FarrowTK::StageRewards
