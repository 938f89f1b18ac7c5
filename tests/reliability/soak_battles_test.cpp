// Soak: battles with random armies, stages, upgrade levels, star records and seeds, fought in the
// battle scene through app::runBattle. Every battle must end within its frame budget with counts
// that add up, award the stars and coins the reward rules give for what happened, and change the
// save only by the record, unlock and sandbox flag the rules name (coins and gems are credited
// later, by the offer: never here).
//
// Sizes: STICK_LEGION_SOAK_BATTLES (default 800), STICK_LEGION_SOAK_SECONDS (time limit, default
// 40), STICK_LEGION_SEED (the suite runs a fixed seed; tools/soak.sh draws new ones).

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "app/BattleCommand.h"
#include "battle/StageRewards.h"
#include "engine/storage/KeyValueStore.h"
#include "reliability/Knobs.h"
#include "reliability/SaveSnapshot.h"
#include "support/RunProgram.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
namespace Rewards = com::FarrowTK::StageRewards;

const std::array<const char*, 10> kCampaignStages = {"1_1", "1_2", "1_3", "1_4", "1_5",
                                                     "1_6", "1_7", "1_8", "1_9", "1_BOSS"};
const std::array<const char*, 4> kUnlockKeys = {"UNLOCKED_UNIT_HANDGUN", "UNLOCKED_UNIT_MACHINEGUN",
                                                "UNLOCKED_UNIT_RAILGUN", "UNLOCKED_UNIT_BAZOOKA"};

std::vector<std::string> levelKeys() {
    std::vector<std::string> keys;
    for (const char* stat : {"HP", "ATTACK", "TECH"})
        keys.push_back(std::string("CURRENT_STICKFOOTSOLDIERS_") + stat + "_LEVEL");
    for (const char* stem : {"STICKHANDGUN", "STICKMACHINEGUN", "STICKRAILGUN", "STICKBAZOOKA"}) {
        for (const char* stat : {"HP", "ATTACK", "AMMO", "TECH"})
            keys.push_back(std::string("CURRENT_") + stem + "_" + stat + "_LEVEL");
    }
    return keys;
}

// Splits `total` over the five kinds at random.
std::array<int, 5> randomCounts(std::mt19937& random, int total) {
    std::array<int, 5> counts{};
    for (int i = 0; i < total; ++i) ++counts[random() % (1 + random() % 5)];
    return counts;
}

// Tonberry battles are fought on the stages of every world ("1_1" ... "5_9", "2_BOSS").
app::BattleSetup randomSetup(std::mt19937& random) {
    app::BattleSetup setup;
    setup.seed = static_cast<std::uint32_t>(random());
    const unsigned kind = random() % 10;
    if (kind == 0) {
        setup.stage = "SANDBOX";
        setup.zombies = randomCounts(random, 1 + static_cast<int>(random() % 50));
    } else if (kind == 1) {
        setup.tonberry = true;
        const unsigned world = 1 + random() % 5;
        setup.stage = random() % 10 == 0 ? "2_BOSS" : std::to_string(world) + "_" + std::to_string(1 + random() % 9);
    } else {
        setup.stage = kCampaignStages[random() % kCampaignStages.size()];
    }
    // Mostly small armies (quick battles of every outcome), some full formations.
    const int size = random() % 4 == 0 ? 30 + static_cast<int>(random() % 21) : 1 + static_cast<int>(random() % 15);
    setup.army = randomCounts(random, size);
    return setup;
}

// Progress a player might have: levels, records (some out of range), unlocks, balances.
void writeRandomProgress(std::mt19937& random, engine::KeyValueStore& store, const std::string& stage) {
    for (const std::string& key : levelKeys()) {
        if (random() % 2) storeValue(store, key, std::to_string(1 + random() % 5));
    }
    if (const std::string_view record = Rewards::recordKeyOf(stage); !record.empty() && random() % 3 != 0) {
        storeValue(store, std::string(record), std::to_string(random() % 10 == 0 ? 7 : random() % 4));
    }
    for (const char* key : kUnlockKeys) {
        if (random() % 2) storeValue(store, key, random() % 4 == 0 ? "yea" : "Yea");
    }
    if (random() % 2) storeValue(store, "SANDBOX_MODE_UNLOCKED", "1");
    storeValue(store, "NO_PLAYERCOINS", std::to_string(random() % 5000));
    storeValue(store, "NO_PLAYERGEMS", std::to_string(random() % 20));
}

std::string describe(const app::BattleSetup& setup) {
    std::ostringstream text;
    text << "stage " << setup.stage << (setup.tonberry ? " (Tonberry)" : "") << ", seed " << setup.seed << ", army";
    for (std::size_t i = 0; i < setup.army.size(); ++i) text << " " << app::kSoldierKinds[i] << "=" << setup.army[i];
    if (setup.sandbox()) {
        text << ", zombies";
        for (std::size_t i = 0; i < setup.zombies.size(); ++i)
            text << " " << app::kZombieKinds[i] << "=" << setup.zombies[i];
    }
    return text.str();
}

// The save changes the rules allow for the battle's outcome, as the game reads them.
std::map<std::string, std::string> expectedChanges(const app::BattleSetup& setup, const app::BattleReport& report,
                                                   const SaveSnapshot& before) {
    std::map<std::string, std::string> changes;
    if (!report.won || setup.sandbox() || setup.tonberry) return changes;
    const auto value = [&](const std::string& key) {
        const auto it = before.find(key);
        return it == before.end() ? std::string("(absent)") : it->second;
    };
    const std::string recordKey(Rewards::recordKeyOf(setup.stage));
    const int record = value(recordKey) == "(absent)" ? 0 : std::stoi(value(recordKey));
    const Rewards::CoinAward award = Rewards::stageCoins(setup.stage, report.stars, record);
    if (award.recordToSave) changes[recordKey] = value(recordKey) + " -> " + std::to_string(*award.recordToSave);
    if (const Rewards::UnitUnlock* unlock = Rewards::unitUnlockFor(setup.stage)) {
        const std::string key(unlock->unlockKey);
        if (value(key) != "Yea") changes[key] = value(key) + " -> Yea";
    }
    if (setup.stage == Rewards::kBossStage && value("SANDBOX_MODE_UNLOCKED") != "1") {
        changes["SANDBOX_MODE_UNLOCKED"] = value("SANDBOX_MODE_UNLOCKED") + " -> 1";
    }
    return changes;
}

TEST(SoakBattles, EveryBattleEndsAndPaysWhatTheRulesGive) {
    const unsigned seed = runSeed(20261223);
    std::cout << "seed " << seed << " (STICK_LEGION_SEED repeats it)\n";
    std::mt19937 random(seed);
    const long long wanted = knob("STICK_LEGION_SOAK_BATTLES", 800);
    const auto deadline = deadlineAfter("STICK_LEGION_SOAK_SECONDS", 40);
    test_support::TempDir scratch;
    const fs::path file = scratch.path() / "prefs.sqlite3";

    long long battles = 0, won = 0, lost = 0, sandbox = 0, tonberry = 0, frames = 0;
    while (battles < wanted && std::chrono::steady_clock::now() < deadline) {
        const app::BattleSetup setup = randomSetup(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", battle " + std::to_string(battles + 1) + ": " +
                     describe(setup));
        fs::remove(file);
        SaveSnapshot before;
        {
            auto store = engine::KeyValueStore::open(file);
            writeRandomProgress(random, *store, setup.stage);
            ASSERT_TRUE(store->flush());
            before = snapshotOf(*store);
        }
        const app::BattleReport report = app::runBattle(setup, engine::KeyValueStore::open(file));
        const SaveSnapshot after = snapshotOf(*engine::KeyValueStore::open(file));
        ++battles;
        frames += report.frames;

        ASSERT_TRUE(report.finished) << "the battle did not end within " << app::kBattleFrameBudget << " frames";
        ASSERT_FALSE(report.unsaved);
        EXPECT_EQ(report.playerUnitsInit, setup.armySize());
        EXPECT_GE(report.playerUnitsLeft, 0);
        EXPECT_LE(report.playerUnitsLeft, report.playerUnitsInit);
        EXPECT_GE(report.enemyUnitsLeft, 0);
        EXPECT_GT(report.gameTime, 0.0f);
        if (report.won) {
            ++won;
            EXPECT_EQ(report.enemyUnitsLeft, 0) << "a victory leaves no enemy";
            EXPECT_GT(report.playerUnitsLeft, 0) << "a victory leaves a soldier";
        } else {
            ++lost;
            EXPECT_EQ(report.playerUnitsLeft, 0) << "a defeat leaves no soldier";
        }
        if (setup.sandbox()) {
            ++sandbox;
            EXPECT_EQ(report.stars, 0);
            EXPECT_EQ(report.gameCoins, 0);
        } else if (!report.won) {
            EXPECT_EQ(report.stars, 0);
            EXPECT_EQ(report.gameCoins, 0);
        } else if (setup.tonberry) {
            ++tonberry;
            EXPECT_EQ(report.stars, 3) << "the Tonberry shows three stars";
            EXPECT_EQ(report.gameCoins, Rewards::tonberryCoins(setup.stage));
        } else {
            const int stars =
                Rewards::campaignStars(setup.stage, report.playerUnitsLeft, report.playerUnitsInit, report.gameTime)
                    .stars();
            EXPECT_EQ(report.stars, stars);
            const auto it = before.find(std::string(Rewards::recordKeyOf(setup.stage)));
            const int record = it == before.end() ? 0 : std::stoi(it->second);
            EXPECT_EQ(report.gameCoins, Rewards::stageCoins(setup.stage, stars, record).coins);
        }
        EXPECT_EQ(changesBetween(before, after), expectedChanges(setup, report, before))
            << "the save changed otherwise than the rules say";
        if (testing::Test::HasFailure()) break;
    }
    std::cout << battles << " battles (" << won << " won, " << lost << " lost; " << sandbox << " sandbox, " << tonberry
              << " Tonberry victories), " << frames << " frames"
              << (testing::Test::HasFailure() ? "" : "; every invariant held") << "\n";
    RecordProperty("battles", static_cast<int>(battles));
    EXPECT_GE(battles, std::min<long long>(wanted, 30)) << "too few battles within the time limit";
}

// Tonberry battles that the soak found never ending, each for one of two reasons. A Tonberry
// touched during its scream fought at once, its melee clip cut the scream short and the scream's
// end never came: held in the scream by every periodic check, it stood still for good once its
// last opponents stood beyond its range of 4 ("1_7", "1_5": a rail gunner or bazooka of 1 hit
// point left, whose 1-point bullets could not finish it). Or the Tonberry, ringed by soldiers
// striking it, chased a target beyond the ring that it could never reach and never struck back
// (the "5_9" ones: four foot soldiers wear its 99999 hit points down at about 14 a second, in
// nearly two hours). And a battle that is only
// long: the world-5 Tonberry against 50 foot soldiers takes over twenty minutes, both sides
// wearing down all the while.
TEST(SoakBattles, TonberryBattlesEndWithinTheirFrameBudget) {
    struct Case {
        const char* stage;
        std::uint32_t seed;
        std::array<int, 5> army;
    };
    const std::vector<Case> cases = {
        {"1_7", 2023009455, {3, 0, 0, 0, 1}}, {"1_5", 2122736869, {3, 0, 0, 1, 0}}, {"5_9", 4, {6, 0, 0, 0, 0}},
        {"5_9", 1974376325, {6, 2, 4, 1, 0}}, {"5_9", 1, {50, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        app::BattleSetup setup;
        setup.stage = c.stage;
        setup.seed = c.seed;
        setup.army = c.army;
        setup.tonberry = true;
        SCOPED_TRACE(describe(setup));
        EXPECT_TRUE(app::runBattle(setup, engine::KeyValueStore::openInMemory()).finished);
    }
}

}  // namespace
}  // namespace reliability
