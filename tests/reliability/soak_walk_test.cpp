// Soak: random walks through the whole game by the script driver, in-process: presses of random
// visible buttons, random advert outcomes (finished, closed early, no fill, failed shows) and
// store answers (approved, declined, offline), and waits. A showing advert or an open purchase
// dialog is answered before anything else is pressed, as in the window, where they cover it.
// After every step the balances are checked against what the step may pay or charge by the rules:
//   - coins and gems never go below 0;
//   - a step changes them only by an amount one of its events gives: a store pack, a gem
//     exchange, a video reward, an army's departure (the amount held for the battle), a training
//     upgrade (its price), a sandbox departure, or the battle's credit of its offer (the reward
//     plus the held coins, doubled by a gem or a video, or the held coins saved after a defeat);
//   - a battle credits its coins at most once, whatever is pressed;
//   - an army that departs holds at most 50 soldiers, its counts adding up;
//   - every battle settles within an hour of game time, as `stick-legion battle` gives it.
//
// A walk starts from a first launch or from a veteran's save (every stage cleared, every kind
// unlocked, coins and gems to spend) and is restarted from a new one every 400 steps.
//
// Sizes: STICK_LEGION_WALK_STEPS (steps in all, default 20000), STICK_LEGION_WALK_SECONDS (time
// limit, default 40), STICK_LEGION_SEED (the suite runs a fixed seed; tools/soak.sh draws new
// ones).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/BattleCommand.h"
#include "app/driver/PlayCommand.h"
#include "app/driver/PlayDriver.h"
#include "battle/GameController.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UISystem.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalPurchaseService.h"
#include "reliability/Knobs.h"
#include "reliability/SaveSnapshot.h"
#include "state/GameMgr.h"
#include "state/UnitTuning.h"

namespace reliability {
namespace {

using com::FarrowTK::GameController;
using com::FarrowTK::GameMgr;

const std::string kSelectStage = "3_SCENE_SelectStage";
const std::string kTraining = "4_SCENE_Training";
const std::string kBattle = "5_SCENE_Game";
const std::string kSandbox = "6_SCENE_Sandbox";

const std::set<int> kCoinPacks = {200, 440, 1200, 2600, 7500};
const std::set<int> kGemPacks = {2, 6, 18, 33, 150};
const std::set<int> kVideoRewards = {50, 80, 100, 200};
const std::vector<std::pair<int, int>> kExchanges = {{90, -1}, {1000, -10}, {12000, -100}};

// What the walk sees of the game between steps.
struct Observed {
    std::string scene, pending;
    int coins = 0, gems = 0;
    SaveSnapshot save;
    int onHold = 0;
    int armySize = 0, armyCounted = 0, sandboxForce = 0;
    // The battle scene's controller, when it is the scene.
    bool battle = false, settled = false, won = false, returned = false, offerOpen = false;
    int gameCoins = 0;
};

GameController* battleController(engine::Engine& engine) {
    if (engine.activeSceneName() != kBattle) return nullptr;
    engine::GameObject* object = engine.findWithTag("GameController");
    return object ? object->getComponent<GameController>() : nullptr;
}

Observed observe(engine::Engine& engine) {
    Observed seen;
    seen.scene = engine.activeSceneName();
    seen.pending = engine.pendingSceneName();
    const engine::KeyValueStore& store = engine.prefs();
    seen.coins = storedBalance(store, "NO_PLAYERCOINS");
    seen.gems = storedBalance(store, "NO_PLAYERGEMS");
    seen.save = snapshotOf(store);
    if (GameMgr* m = GameMgr::instanceOrNull()) {
        seen.onHold = m->onHold_Coins;
        seen.armySize = m->noPlayerUnits;
        seen.armyCounted =
            m->noStickFootSoldier + m->noStickHandGun + m->noStickMachineGun + m->noStickRailGun + m->noStickBazooka;
        seen.sandboxForce = m->noEnemyUnits;
    }
    if (GameController* c = battleController(engine)) {
        seen.battle = true;
        seen.settled = c->battleResult().settled();
        seen.won = c->gameWon;
        seen.returned = c->returnedCoins;
        seen.offerOpen = c->stageCompleted;
        seen.gameCoins = c->gameCoins;
    }
    return seen;
}

struct Step {
    std::string line;       // the script line carried out
    std::string operation;  // of a pressed button
    long long settleFrames = 2;
};

bool departing(const Observed& before, const Observed& after, const std::string& from) {
    return before.scene == from && (after.scene == kBattle || after.pending == kBattle);
}

// The level key that rose by one in this step, with the coins its upgrade costs; 0 when none did.
int upgradeCost(const Observed& before, const Observed& after) {
    using com::FarrowTK::UnitStat;
    using com::FarrowTK::UnitStem;
    for (const UnitStem stem : {UnitStem::STICKFOOTSOLDIERS, UnitStem::STICKHANDGUN, UnitStem::STICKMACHINEGUN,
                                UnitStem::STICKRAILGUN, UnitStem::STICKBAZOOKA}) {
        for (const UnitStat stat : {UnitStat::HP, UnitStat::ATTACK, UnitStat::AMMO, UnitStat::TECH}) {
            const std::string key(com::FarrowTK::levelKey(stem, stat));
            if (key.empty()) continue;
            const auto level = [&](const Observed& o) {
                const auto it = o.save.find(key);
                return it == o.save.end() ? 1 : std::stoi(it->second);
            };
            if (level(after) == level(before) + 1) return com::FarrowTK::upgradePrice(stem, stat, level(after));
        }
    }
    return 0;
}

// The balance changes one event of the step can make (besides none).
std::vector<std::pair<int, int>> eventsOf(const Step& step, const Observed& before, const Observed& after) {
    std::vector<std::pair<int, int>> events;
    const bool inBattle = before.battle;
    const int reward = before.gameCoins, held = before.onHold;
    if (step.line == "store approve") {
        for (const int gems : kGemPacks) events.push_back({0, gems});
        if (!inBattle) {
            for (const int coins : kCoinPacks) events.push_back({coins, 0});
        }
    }
    if (step.operation == "exchangeGemsForCoinsYes") events.insert(events.end(), kExchanges.begin(), kExchanges.end());
    if (step.line == "ad finish" && !inBattle) {
        for (const int coins : kVideoRewards) events.push_back({coins, 0});
    }
    if (inBattle && !before.returned) {
        if (before.won) {
            if (step.line == "ad finish") events.push_back({2 * reward + held, 0});
            // A video closed early, or failing to show at once, pays the reward undoubled.
            const bool video =
                step.line == "ad close" || step.operation == "useVideoToDoubleCoins" || step.operation == "playVideo";
            if (video || step.operation == "hideViewDoubleCoins") events.push_back({reward + held, 0});
            if (step.operation == "useGemToDoubleCoins") events.push_back({2 * reward + held, -1});
        } else {
            if (step.line == "ad finish") events.push_back({held, 0});
            if (step.operation == "useGemToHalfCoinsLost") events.push_back({held, -1});
        }
    }
    if (step.operation.rfind("pressUpgrade", 0) == 0 && before.scene == kTraining) {
        if (const int cost = upgradeCost(before, after)) events.push_back({-cost, 0});
    }
    return events;
}

testing::AssertionResult explained(const Step& step, const Observed& before, const Observed& after) {
    const int coins = after.coins - before.coins, gems = after.gems - before.gems;
    std::vector<std::pair<int, int>> events = eventsOf(step, before, after);
    events.push_back({0, 0});
    // An army may depart in the same step as another event pays. From stage selection it costs
    // the amount held for the battle; from the sandbox both armies' full price (the army can still
    // change while the departure runs, so the price is the one of its last moment).
    const bool fromStages = departing(before, after, kSelectStage), fromSandbox = departing(before, after, kSandbox);
    for (const auto& [c, g] : events) {
        if (g != gems) continue;
        if (fromStages ? coins == c - after.onHold : fromSandbox ? coins <= c : coins == c)
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "coins " << before.coins << " -> " << after.coins << ", gems " << before.gems
                                       << " -> " << after.gems << " after \"" << step.line << "\" on " << before.scene
                                       << " (held " << before.onHold << " -> " << after.onHold << ", reward "
                                       << before.gameCoins << (before.won ? ", won" : "")
                                       << (before.returned ? ", credited" : "")
                                       << (fromStages || fromSandbox ? ", departing" : "")
                                       << "): no event of the step pays that";
}

// Progress of a player who has everything open and coins and gems to spend.
void writeVeteranSave(engine::KeyValueStore& store, std::mt19937& random) {
    storeValue(store, "FIRST_GAME_ENTRY", "1");
    storeValue(store, "ACCEPT_PRIVACY_POLICY", "YES");
    storeValue(store, "SANDBOX_MODE_UNLOCKED", "1");
    storeValue(store, "NO_PLAYERCOINS", std::to_string(200 + random() % 20000));
    storeValue(store, "NO_PLAYERGEMS", std::to_string(random() % 120));
    for (const char* stage : {"1_1", "1_2", "1_3", "1_4", "1_5", "1_6", "1_7", "1_8", "1_9", "1_BOSS"}) {
        storeValue(store, std::string("CLEARED_STAGE_") + stage, std::to_string(1 + random() % 3));
    }
    for (const char* kind : {"HANDGUN", "MACHINEGUN", "RAILGUN", "BAZOOKA"}) {
        storeValue(store, std::string("UNLOCKED_UNIT_") + kind, "Yea");
    }
    if (random() % 2) storeValue(store, "FREE_TONBERRY_APPEAR", "Tonberry");
}

struct WalkCounts {
    long long steps = 0, presses = 0, battles = 0, credits = 0, departures = 0, emptyDepartures = 0, balanceChanges = 0,
              frames = 0;
    std::map<std::string, long long> operations;
};

Step chooseStep(std::mt19937& random, engine::Engine& engine, const Observed& seen) {
    if (seen.battle && !seen.settled) return {"frames 600", "", 0};
    // A showing advert and the purchase dialog cover the whole window: nothing else is pressed
    // until they are answered (the headless driver would let a script press behind them).
    if (engine.system<engine::LocalAdNetwork>().isShowing()) {
        return random() % 5 == 0 ? Step{"frames " + std::to_string(1 + random() % 60), "", 0}
                                 : Step{random() % 3 ? "ad finish" : "ad close", "", 90};
    }
    if (engine.system<engine::LocalPurchaseService>().pendingPurchase()) {
        return random() % 5 == 0 ? Step{"frames " + std::to_string(1 + random() % 60), "", 0}
                                 : Step{random() % 3 ? "store approve" : "store decline", "", 3};
    }
    std::vector<engine::UISystem::ButtonEntry> buttons;
    for (auto& entry : engine.system<engine::UISystem>().visibleButtons()) {
        if (entry.interactable && !entry.operation.empty()) buttons.push_back(entry);
    }
    const unsigned roll = random() % 100;
    if (roll < 60 && !buttons.empty()) {
        // Buttons that lead on to a battle and through its end are pressed more often than the
        // shop's, so that walks reach battles and their offers.
        // clang-format off
        static const std::set<std::string> onwards = {"toStageSelectScreen", "selectStage", "addUnit_", "toGameScreen",
                                                      "toSandboxSelectScreen", "useGemToDoubleCoins", "useVideoToDoubleCoins",
                                                      "hideViewDoubleCoins", "useGemToHalfCoinsLost", "useVideoToHalfCoinsLost",
                                                      "hideViewHalfCoinsLost", "toSelectStageScreen", "hideViewUnlockedNewUnit"};
        // clang-format on
        std::vector<double> weights;
        for (const auto& entry : buttons) {
            const std::string stem = entry.operation.substr(0, entry.operation.find('_') + 1);
            weights.push_back(onwards.count(entry.operation) || onwards.count(stem) ? 5.0 : 1.0);
        }
        const auto& button = buttons[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(random)];
        return {"press " + button.operation + (button.argument.empty() ? "" : " " + button.argument), button.operation,
                2};
    }
    if (roll < 68) return {random() % 3 ? "ad finish" : "ad close", "", 90};
    if (roll < 71) return {std::string("ad fill ") + (random() % 4 ? "on" : "off"), "", 2};
    if (roll < 73) return {std::string("ad fail-show ") + (random() % 4 ? "off" : "on"), "", 2};
    if (roll < 82) return {random() % 3 ? "store approve" : "store decline", "", 3};
    if (roll < 84) return {std::string("store ") + (random() % 5 ? "online" : "offline"), "", 2};
    return {"frames " + std::to_string(1 + random() % 240), "", 0};
}

// One walk from a fresh engine; a broken invariant ends it with a failure saying which.
void walk(std::mt19937& random, long long steps, WalkCounts& counts) {
    engine::Engine engine(static_cast<std::uint32_t>(random()));
    auto store = engine::KeyValueStore::openInMemory();
    const bool veteran = random() % 2 == 0;
    if (veteran) writeVeteranSave(*store, random);
    app::startGame(engine, std::move(store), true);
    std::ostringstream dumps;
    app::PlayDriver driver(engine, dumps, true);
    driver.runLine("frames 4");
    if (!veteran) driver.runLine("press acceptPrivacyPolicy");

    const bool trace = knob("STICK_LEGION_WALK_TRACE", 0) != 0;
    long long battleFrames = 0;
    int creditsThisBattle = 0;
    for (long long i = 0; i < steps; ++i) {
        const Observed before = observe(engine);
        const Step step = chooseStep(random, engine, before);
        if (trace)
            std::cout << "  " << before.scene << " " << before.coins << "/" << before.gems << ": " << step.line << "\n";
        SCOPED_TRACE("step " + std::to_string(counts.steps + 1) + ": " + step.line + " on " + before.scene);
        try {
            driver.runLine(step.line);
        } catch (const app::ScriptError& error) {
            // Answers to a dialog or an advert that is not there are refused; a press of a
            // button the walk saw visible and active never is.
            ASSERT_TRUE(step.operation.empty()) << "a visible, active button could not be pressed: " << error.what();
        }
        if (step.settleFrames > 0) engine.runFrames(static_cast<int>(step.settleFrames));
        const Observed after = observe(engine);
        ++counts.steps;
        counts.frames = engine.time().frameCount();
        if (!step.operation.empty()) {
            ++counts.presses;
            ++counts.operations[step.operation];
        }

        ASSERT_GE(after.coins, 0) << "the coin balance went below 0";
        ASSERT_GE(after.gems, 0) << "the gem balance went below 0";
        ASSERT_TRUE(explained(step, before, after));
        if (after.coins != before.coins || after.gems != before.gems) ++counts.balanceChanges;
        if (before.scene == kSelectStage && departing(before, after, kSelectStage)) {
            ++counts.departures;
            if (after.armySize == 0) ++counts.emptyDepartures;  // emptied while it departed: a battle lost at once
            EXPECT_LE(after.armySize, 50) << "an army departed over the formation's 50 places";
            EXPECT_EQ(after.armyCounted, after.armySize) << "the army's counts do not add up";
        }
        if (departing(before, after, kSandbox)) {
            EXPECT_LE(after.armySize, 50);
            EXPECT_LE(after.sandboxForce, 50);
        }
        if (after.battle && !before.battle) {
            ++counts.battles;
            battleFrames = 0;
            creditsThisBattle = 0;
        }
        if (after.battle) {
            battleFrames +=
                step.settleFrames + (step.line.rfind("frames ", 0) == 0 ? std::stoll(step.line.substr(7)) : 0);
            ASSERT_TRUE(after.settled || battleFrames <= app::kBattleFrameBudget)
                << "a battle did not settle in an hour";
            ASSERT_FALSE(before.returned && !after.returned) << "a battle took back its credit";
            if (before.battle && after.coins > before.coins) {
                ++creditsThisBattle;
                ++counts.credits;
                ASSERT_EQ(creditsThisBattle, 1) << "a battle credited its coins twice";
            }
        }
        if (testing::Test::HasFailure()) return;
    }
    engine.quit();
}

TEST(SoakWalk, RandomPlayKeepsEveryBalanceRuleAndCreditsEachBattleOnce) {
    const unsigned seed = runSeed(20261223);
    std::cout << "seed " << seed << " (STICK_LEGION_SEED repeats it)\n";
    std::mt19937 random(seed);
    const long long wanted = knob("STICK_LEGION_WALK_STEPS", 20000);
    const auto deadline = deadlineAfter("STICK_LEGION_WALK_SECONDS", 40);
    WalkCounts counts;
    long long walks = 0;
    while (counts.steps < wanted && std::chrono::steady_clock::now() < deadline) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", walk " + std::to_string(walks + 1));
        walk(random, std::min<long long>(400, wanted - counts.steps), counts);
        ++walks;
        if (testing::Test::HasFailure()) break;
    }
    std::cout << counts.steps << " driver steps in " << walks << " walks (" << counts.presses << " presses of "
              << counts.operations.size() << " operations, " << counts.departures << " armies departed ("
              << counts.emptyDepartures << " emptied while departing), " << counts.battles << " battles entered, "
              << counts.credits << " battle credits, " << counts.balanceChanges << " balance changes checked"
              << ")" << (testing::Test::HasFailure() ? "" : "; every invariant held") << "\n";
    std::cout << "operations pressed:";
    for (const auto& [operation, n] : counts.operations) std::cout << " " << operation << "=" << n;
    std::cout << "\n";
    RecordProperty("steps", static_cast<int>(counts.steps));
    EXPECT_GE(counts.steps, std::min<long long>(wanted, 300)) << "too few steps within the time limit";
}

}  // namespace
}  // namespace reliability
