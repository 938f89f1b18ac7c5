// A battle's coins survive the game being killed at its end, and are never credited twice:
// `stick-legion play --headless` fights a first-world battle to its coin offer, reading its script
// from a pipe, and is killed (SIGKILL) while the offer waits for the player, at a random moment
// after the player's answer (closing the offer, a gem, a video watched or closed early, after a
// victory or a defeat), or once the answer is credited. The game is then started again and must
// show either the balance the battle left before its credit or that balance plus the credit the
// rules give for the answer, exactly once (a gem spent never without the coins it pays for), and
// starting again changes nothing.
//
// Sizes: STICK_LEGION_BATTLE_KILLS (default 60), STICK_LEGION_BATTLE_KILL_SECONDS (time limit,
// default 40), STICK_LEGION_SEED.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reliability/ChildProcess.h"
#include "reliability/Knobs.h"
#include "app/Json.h"
#include "support/RunProgram.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using app::Json;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kCoins = 500;

// A way through the battle's end: the stage and army, and the answer to its offer.
struct Ending {
    const char* name;
    bool victory;
    std::vector<std::string> answer;  // script lines
    // The coins credited for a reward and the held coins, and the gems spent.
    int (*credit)(int reward, int held, int gems);
    int (*gemsSpent)(int gems);
};

const std::vector<Ending>& endings() {
    // clang-format off
    static const std::vector<Ending> all = {
        {"victory, offer closed", true, {"press hideViewDoubleCoins"},
         [](int reward, int held, int) { return reward + held; }, [](int) { return 0; }},
        {"victory, one gem", true, {"press useGemToDoubleCoins"},
         [](int reward, int held, int gems) { return gems > 0 ? 2 * reward + held : 0; },
         [](int gems) { return gems > 0 ? 1 : 0; }},
        {"victory, video watched", true, {"press useVideoToDoubleCoins", "ad finish"},
         [](int reward, int held, int) { return 2 * reward + held; }, [](int) { return 0; }},
        {"victory, video closed early", true, {"press useVideoToDoubleCoins", "ad close", "wait 1.5"},
         [](int reward, int held, int) { return reward + held; }, [](int) { return 0; }},
        {"defeat, offer closed", false, {"press hideViewHalfCoinsLost"},
         [](int, int, int) { return 0; }, [](int) { return 0; }},
        {"defeat, one gem", false, {"press useGemToHalfCoinsLost"},
         [](int, int held, int gems) { return gems > 0 ? held : 0; }, [](int gems) { return gems > 0 ? 1 : 0; }},
        {"defeat, video watched", false, {"press useVideoToHalfCoinsLost", "ad finish"},
         [](int, int held, int) { return held; }, [](int) { return 0; }},
    };
    // clang-format on
    return all;
}

// Three foot soldiers win "1_1"; one loses "1_5" (open: "1_4" has its stars).
std::string scriptToOffer(bool victory) {
    std::string script = "frames 4\npress toStageSelectScreen\nwait 0.5\n";
    script += victory ? "press selectStage 1_1\n" : "press selectStage 1_5\n";
    for (int i = 0; i < (victory ? 3 : 1); ++i) script += "press addUnit_StickFootSoldier\n";
    return script + "press toGameScreen\nwait 3.6\nwait 120\ndump\n";
}

void writeSave(const fs::path& folder, const fs::path& scratch, int gems) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"FIRST_GAME_ENTRY", "1"},
        {"ACCEPT_PRIVACY_POLICY", "YES"},
        {"CLEARED_STAGE_1_4", "3"},
        {"NO_PLAYERCOINS", std::to_string(kCoins)},
        {"NO_PLAYERGEMS", std::to_string(gems)},
    };
    for (const auto& [key, value] : values) {
        ASSERT_EQ(runToEnd({"prefs", "--data-dir", folder.string(), "set", key, value}, scratch).code, 0);
    }
}

struct Balances {
    long long coins = 0, gems = 0;
    bool operator==(const Balances&) const = default;
};

// The game started again: its title and its stage map show the same balances, and so does the
// save inspector.
testing::AssertionResult restart(const fs::path& folder, const fs::path& scratch, Balances& seen) {
    ChildSetup setup;
    setup.input = "frames 4\ndump\npress toStageSelectScreen\nwait 1\ndump\nquit\n";
    const ChildExit run =
        runToEnd({"play", "--headless", "--data-dir", folder.string(), "--seed", "1", "--script", "-"}, scratch, setup);
    if (run.code != 0)
        return testing::AssertionFailure() << "the restarted game exited " << run.code << ": " << run.err;
    if (run.err.find("KeyValueStore") != std::string::npos) {
        return testing::AssertionFailure() << "the restarted game complained about its save: " << run.err;
    }
    const std::size_t split = run.out.find('\n');
    const Json title = Json::parse(run.out.substr(0, split));
    const Json map = Json::parse(run.out.substr(split + 1));
    seen = {title.at("coins").get<long long>(), title.at("gems").get<long long>()};
    const Balances later{map.at("coins").get<long long>(), map.at("gems").get<long long>()};
    if (!(later == seen)) return testing::AssertionFailure() << "the balances changed on the way to the stage map";
    const auto get = [&](const char* key) {
        return std::stoll(runToEnd({"prefs", "--data-dir", folder.string(), "get", key}, scratch).out);
    };
    if (get("NO_PLAYERCOINS") != seen.coins || get("NO_PLAYERGEMS") != seen.gems) {
        return testing::AssertionFailure() << "the save inspector reads other balances than the game";
    }
    return testing::AssertionSuccess();
}

TEST(KilledAtBattleEnd, TheBattlesCoinsAreCreditedOnceOrNotAtAll) {
    const unsigned seed = runSeed(0);
    std::cout << "seed " << seed << " (STICK_LEGION_SEED repeats the endings; kill moments depend on timing)\n";
    std::mt19937 random(seed);
    const long long wanted = knob("STICK_LEGION_BATTLE_KILLS", 60);
    const auto deadline = deadlineAfter("STICK_LEGION_BATTLE_KILL_SECONDS", 40);
    test_support::TempDir scratch;

    double answerMs = 40.0;  // how long an answer takes to be carried out and dumped; measured below
    long long kills = 0, rounds = 0, notCredited = 0, creditedOnce = 0;
    while (kills < wanted && Clock::now() < deadline) {
        const Ending& ending = endings()[random() % endings().size()];
        const int gems = static_cast<int>(random() % 3);
        const unsigned when = random() % 4;  // 0: before the answer; 1, 2: while it is carried out; 3: after
        SCOPED_TRACE(std::string(ending.name) + ", " + std::to_string(gems) + " gems, kill moment " +
                     std::to_string(when) + ", round " + std::to_string(rounds + 1));
        const fs::path folder = scratch.path() / ("round" + std::to_string(rounds++));
        writeSave(folder, scratch.path(), gems);

        ChildSetup setup;
        setup.feedInput = true;
        ChildProcess game({"play", "--headless", "--data-dir", folder.string(), "--seed",
                           std::to_string(random() % 1000), "--script", "-"},
                          scratch.path(), setup);
        game.send("ad fill on\n" + scriptToOffer(ending.victory));
        const std::optional<std::string> offerDump = game.readLine(milliseconds(60000));
        ASSERT_TRUE(offerDump) << "no dump at the offer: " << game.wait().err;
        const Json offer = Json::parse(*offerDump);
        ASSERT_EQ(offer.at("scene").get<std::string>(), "5_SCENE_Game");
        const int held = static_cast<int>(offer.at("session").at("onHold_Coins").get<long long>());
        const int reward = ending.victory ? std::stoi(offer.at("labels").at("txt_GameCoins").get<std::string>()) : 0;
        const Balances left{kCoins - held, gems};  // what the battle leaves before its credit
        ASSERT_EQ((Balances{offer.at("coins").get<long long>(), offer.at("gems").get<long long>()}), left)
            << *offerDump;
        const Balances credited{left.coins + ending.credit(reward, held, gems), left.gems - ending.gemsSpent(gems)};

        if (when > 0) {
            std::string lines;
            for (const std::string& line : ending.answer) lines += line + "\n";
            const auto sent = Clock::now();
            game.send(lines + "dump\n");
            if (when < 3) {
                const auto killAfter = std::chrono::duration<double, std::milli>(
                    std::uniform_real_distribution<double>(0.0, 1.2 * answerMs)(random));
                while (Clock::now() - sent < killAfter) std::this_thread::sleep_for(std::chrono::microseconds(50));
            } else {
                const std::optional<std::string> after = game.readLine(milliseconds(60000));
                ASSERT_TRUE(after) << "no dump after the answer";
                EXPECT_EQ((Balances{Json::parse(*after).at("coins").get<long long>(),
                                    Json::parse(*after).at("gems").get<long long>()}),
                          credited)
                    << "the answer credited otherwise than the rules say";
                answerMs =
                    0.7 * answerMs + 0.3 * std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            }
        }
        game.kill();
        const ChildExit end = game.wait();
        if (end.killed) ++kills;

        Balances seen;
        ASSERT_TRUE(restart(folder, scratch.path(), seen));
        const std::string state = "after the restart coins " + std::to_string(seen.coins) + " and gems " +
                                  std::to_string(seen.gems) + "; the battle left " + std::to_string(left.coins) +
                                  " and " + std::to_string(left.gems) + ", its credit makes " +
                                  std::to_string(credited.coins) + " and " + std::to_string(credited.gems) +
                                  " (reward " + std::to_string(reward) + ", held " + std::to_string(held) + ")";
        if (seen == credited) {
            ++(credited == left ? notCredited : creditedOnce);
            ASSERT_TRUE(when > 0 || credited == left) << "credited before the answer: " << state;
        } else if (seen == left) {
            ++notCredited;
            ASSERT_NE(when, 3u) << "a credit that was shown is lost: " << state;
        } else {
            FAIL() << state;
        }
    }
    std::cout << kills << " kills at a battle's end in " << rounds << " rounds: after the restart " << notCredited
              << " showed the balance before the credit, " << creditedOnce << " the credit once"
              << (testing::Test::HasFailure() ? "" : "; never a second credit") << "\n";
    RecordProperty("battleKills", static_cast<int>(kills));
    EXPECT_GE(kills, std::min<long long>(wanted, 10)) << "too few kills within the time limit";
}

}  // namespace
}  // namespace reliability
