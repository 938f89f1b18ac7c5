/*
 * Fights one battle without a window and prints its outcome as a line of JSON. The arguments are
 * checked in full before an engine exists, so a bad command line costs no battle. PreparedBattle
 * writes the setup into the GameMgr singleton, through which the battle gets it, and only then
 * loads the scene. runBattle steps the engine until the controller has settled or the frame budget
 * is spent, and takes the report before the engine goes. Last, the command turns the report into
 * output and an exit status.
 */
#include "app/BattleCommand.h"

#include <iostream>
#include <limits>
#include <numeric>
#include <string_view>

#include "app/CommandLine.h"
#include "app/Json.h"
#include "battle/BattleNames.h"
#include "battle/EnemyForces.h"
#include "battle/GameController.h"
#include "content/ContentCatalog.h"
#include "content/SoundTemplates.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "state/Constants.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace app {

namespace {

using com::FarrowTK::GameController;
using com::FarrowTK::GameMgr;
using com::FarrowTK::BattleNames::kSandboxStage;

// The engine of a battle whose process exits next: reachable to the end, so that leak checkers do
// not count it.
engine::Engine* g_leftToTheSystem = nullptr;

constexpr const char* kUsage =
    "usage: stick-legion battle [--data-dir DIR] --stage ID --seed N [--army KIND=N,...] "
    "[--zombies KIND=N,...] [--tonberry]";

// Matches W_N with W in the given world range and N from 1 to 9: 1_9 passes, while 1_0 fails on
// its digit and 1_10 on its length. The boss ids do not match and are compared by name in
// checkStage.
bool isWorldStage(std::string_view stage, char firstWorld, char lastWorld) {
    if (stage.size() == 3 && stage[1] == '_') {
        return stage[0] >= firstWorld && stage[0] <= lastWorld && stage[2] >= '1' && stage[2] <= '9';
    }
    return false;
}

// Stages the battle can be fought on: the first world's ids and the sandbox; a Tonberry also
// appears on the later worlds' ids.
void checkStage(const std::string& stage, bool tonberry) {
    const bool firstWorld = isWorldStage(stage, '1', '1') || stage == "1_BOSS";
    const bool laterWorld = isWorldStage(stage, '2', '5') || stage == "2_BOSS";
    if (stage == kSandboxStage) {
        if (tonberry) throw UsageError("--tonberry does not apply to a sandbox battle");
        return;
    }
    // 2_3 passes here only with a Tonberry; without one it gets the message below, which names
    // --tonberry. 6_1 and 3_BOSS belong to neither group and end as unknown stages.
    if (firstWorld || (laterWorld && tonberry)) return;
    if (laterWorld) {
        throw UsageError("stage " + stage +
                         " has no enemy force (only a Tonberry battle, --tonberry, is fought there)");
    }
    throw UsageError("unknown stage \"" + stage +
                     "\"; stages are 1_1 to 1_9, 1_BOSS and SANDBOX (with --tonberry also 2_1 to 5_9 and 2_BOSS)");
}

// "KIND=N,KIND=N" with the kinds of the list; every kind at most once.
std::array<int, 5> parseCounts(const std::string& option, const std::string& text,
                               const std::array<const char*, 5>& kinds) {
    std::array<int, 5> counts{};
    // Kept apart from the counts because 0 is a valid count: foot=0,foot=3 must still fail as
    // given twice.
    std::array<bool, 5> seen{};
    std::string kindList;
    for (const char* kind : kinds) kindList += std::string(kindList.empty() ? "" : " ") + kind;
    if (text.empty()) throw UsageError(option + " needs KIND=N,... (kinds: " + kindList + ")");
    std::size_t start = 0;
    // The bound is <= so that a trailing comma is not passed over: in "foot=3," the second round
    // starts at 7, the length of the text, finds an empty item and throws. Without a trailing
    // comma, start ends one past the length and the loop stops.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            throw UsageError(option + ": \"" + item + "\" is not KIND=N (kinds: " + kindList + ")");
        }
        const std::string kind = item.substr(0, eq);
        std::size_t index = kinds.size();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kind == kinds[i]) index = i;
        }
        if (index == kinds.size())
            throw UsageError(option + ": unknown kind \"" + kind + "\" (kinds: " + kindList + ")");
        if (seen[index]) throw UsageError(option + ": " + kind + " is given twice");
        seen[index] = true;
        // The limit holds for one kind, which keeps the cast and the later sums within int. The
        // total is checked in parseBattleSetup: foot=30,hand=30 passes here and is refused there
        // as 60.
        counts[index] = static_cast<int>(
            parseInteger(item.substr(eq + 1), option + " count of " + kind, 0, com::FarrowTK::Constants::MAX_UNITS));
        start = comma + 1;
    }
    return counts;
}

}  // namespace

int BattleSetup::armySize() const { return std::accumulate(army.begin(), army.end(), 0); }
int BattleSetup::zombieCount() const { return std::accumulate(zombies.begin(), zombies.end(), 0); }

BattleSetup parseBattleSetup(const std::vector<std::string>& args) {
    const ParsedArgs parsed =
        parseArgs(args, {"--data-dir", "--stage", "--seed", "--army", "--zombies"}, {"--tonberry"});
    if (!parsed.positional.empty()) throw UsageError("unexpected argument \"" + parsed.positional[0] + "\"\n" + kUsage);
    const auto stage = parsed.value("--stage");
    const auto seed = parsed.value("--seed");
    if (!stage) throw UsageError(std::string("battle needs --stage ID\n") + kUsage);
    if (!seed) throw UsageError(std::string("battle needs --seed N\n") + kUsage);

    BattleSetup setup;
    setup.stage = *stage;
    setup.tonberry = parsed.has("--tonberry");
    // Parsed as 64 bits and limited to 4294967295, so the cast drops nothing and a negative seed
    // is an error instead of wrapping round.
    setup.seed =
        static_cast<std::uint32_t>(parseInteger(*seed, "--seed", 0, std::numeric_limits<std::uint32_t>::max()));
    checkStage(setup.stage, setup.tonberry);
    if (auto army = parsed.value("--army")) setup.army = parseCounts("--army", *army, kSoldierKinds);
    if (auto zombies = parsed.value("--zombies")) {
        if (!setup.sandbox()) throw UsageError("--zombies is only for --stage SANDBOX");
        setup.zombies = parseCounts("--zombies", *zombies, kZombieKinds);
    }

    const int maxUnits = com::FarrowTK::Constants::MAX_UNITS;
    // A missing --army leaves the zeros of BattleSetup, so this one test covers both no option and
    // foot=0.
    if (setup.armySize() == 0) throw UsageError("the army is empty: give --army KIND=N,... (a battle needs soldiers)");
    if (setup.armySize() > maxUnits) {
        throw UsageError("an army of " + std::to_string(setup.armySize()) + " is more than the " +
                         std::to_string(maxUnits) + " places of the formation");
    }
    if (setup.sandbox()) {
        if (setup.zombieCount() == 0) throw UsageError("the sandbox force is empty: give --zombies KIND=N,...");
        if (setup.zombieCount() > maxUnits) {
            throw UsageError("a sandbox force of " + std::to_string(setup.zombieCount()) + " is more than the " +
                             std::to_string(maxUnits) + " places of the formation");
        }
    }
    return setup;
}

PreparedBattle::PreparedBattle(engine::Engine& engine, const BattleSetup& setup,
                               std::unique_ptr<engine::KeyValueStore> store)
    : engine_(engine) {
    engine.setPrefs(std::move(store));
    content::registerGameContent(engine);

    GameMgr& manager = GameMgr::Instance();
    engine.dontDestroyOnLoad(&manager.gameObject());
    manager.startGameMgr();
    // Written after startGameMgr and before the scene load, so that these values stand when the
    // battle's objects start.
    manager.currStage = setup.sandbox() ? std::string(kSandboxStage) : setup.stage;
    manager.gameSandboxMode = setup.sandbox();
    manager.tonberryStage = setup.tonberry;
    manager.noPlayerUnits = setup.armySize();
    // The indexes follow kSoldierKinds, as those of the zombies below follow kZombieKinds: --army
    // machine=4 fills army[2] and so noStickMachineGun. Reordering a list without these lines
    // would field the wrong kind.
    manager.noStickFootSoldier = setup.army[0];
    manager.noStickHandGun = setup.army[1];
    manager.noStickMachineGun = setup.army[2];
    manager.noStickRailGun = setup.army[3];
    manager.noStickBazooka = setup.army[4];
    if (setup.sandbox()) {
        manager.noEnemyUnits = setup.zombieCount();
        manager.noZombieFootSoldier = setup.zombies[0];
        manager.noZombieTankSoldier = setup.zombies[1];
        manager.noZombieHoodieSoldier = setup.zombies[2];
        manager.noZombieFootSoldierWeapon = setup.zombies[3];
        manager.noZombieBossSnapper = setup.zombies[4];
    }

    {
        // The scene and its units' starts read the saved levels once, not once a unit.
        const engine::KeyValueStore::ReadTogether reading(engine.prefs());
        engine.loadSceneNow(std::string(com::FarrowTK::SharedNames::kBattleScene));
    }
    engine::GameObject* object = engine.findWithTag(std::string(com::FarrowTK::BattleNames::kGameControllerTag));
    // No tagged object, or one without the component, leaves the reference null; the methods below
    // test for that before they use it.
    controller_ = object ? object->getComponent<GameController>() : nullptr;
}

bool PreparedBattle::hasController() const { return static_cast<bool>(controller_); }

bool PreparedBattle::settled() const { return controller_ && controller_->battleResult().settled(); }

// Without a controller the outcome keeps the defaults of BattleReport, and only the frame count is
// read. `unsaved` is left to runBattle, which knows it only once the saves are committed.
BattleReport PreparedBattle::report(bool finished) const {
    BattleReport report;
    report.finished = finished;
    if (GameController* c = controller_.get()) {
        report.won = c->gameWon;
        report.gameTime = c->gameTime;
        report.playerUnitsInit = c->noPlayerUnitsInit;
        report.playerUnitsLeft = c->noPlayerUnits;
        report.enemyUnitsLeft = c->noEnemyUnits;
        report.stars = c->battleResult().stars;
        report.gameCoins = c->battleResult().gameCoins;
    }
    report.frames = engine_.time().frameCount();
    return report;
}

BattleReport runBattle(const BattleSetup& setup, std::unique_ptr<engine::KeyValueStore> store, std::int64_t frameBudget,
                       BattleEnd end) {
    auto engine = std::make_unique<engine::Engine>(setup.seed);
    engine->setDrawn(false);
    BattleReport report;
    {
        // The battle's saves (unlocks, stars, coins) are one commit, made as it ends: one sync of
        // the file where each save would take its own.
        const engine::KeyValueStore::FlushTogether together(*store);
        // The guard above has to take the store first, as the move here empties the pointer. The
        // store itself lives on in the engine, which outlives this block, so the guard's reference
        // stays good until the commit.
        const PreparedBattle battle(*engine, setup, std::move(store));
        const bool finished = battle.hasController() && engine->runUntil([&] { return battle.settled(); }, frameBudget);
        // Taken while the controller still exists; with TearDown, quit() below destroys it.
        report = battle.report(finished);
    }
    if (end == BattleEnd::TearDown) engine->quit();
    // Asked after the block, when the joint commit has been tried, and before setPrefs(nullptr)
    // closes the store that has the answer.
    report.unsaved = !engine->prefs().problem().empty();
    if (end == BattleEnd::ProcessExit) {
        engine->setPrefs(nullptr);  // closed now: the file gets its closing checkpoint
        g_leftToTheSystem = engine.release();
    }
    return report;
}

Json battleReportValue(const BattleSetup& setup, const BattleReport& report) {
    Json json = Json::object();
    json["stage"] = setup.stage;
    json["seed"] = setup.seed;
    json["won"] = report.won;
    json["gameTime"] = static_cast<double>(report.gameTime);
    json["playerUnitsInit"] = report.playerUnitsInit;
    json["playerUnitsLeft"] = report.playerUnitsLeft;
    json["enemyUnitsLeft"] = report.enemyUnitsLeft;
    json["stars"] = report.stars;
    json["gameCoins"] = report.gameCoins;
    json["frames"] = report.frames;
    return json;
}

std::string battleReportJson(const BattleSetup& setup, const BattleReport& report) {
    return jsonText(battleReportValue(setup, report));
}

int runBattleCommand(const std::vector<std::string>& args) {
    const BattleSetup setup = parseBattleSetup(args);
    // Parsed a second time because BattleSetup does not carry the folder. The option lists must
    // match those in parseBattleSetup, or an option accepted there would be refused here as
    // unknown.
    const auto folder =
        playerDataFolder(parseArgs(args, {"--data-dir", "--stage", "--seed", "--army", "--zombies"}, {"--tonberry"}));
    // A save that cannot be written still gives the battle, with the levels as found; the store
    // has said why.
    auto store = engine::KeyValueStore::open(folder / "prefs.sqlite3");
    if (!store->isPersistent()) {
        std::cerr << "stick-legion battle: the battle's progress will not be saved: " << store->problem() << '\n';
    }
    content::makeSilentBattleClips();  // nothing is heard headless
    const BattleReport report = runBattle(setup, std::move(store), kBattleFrameBudget, BattleEnd::ProcessExit);
    // No JSON is printed for an unfinished battle. The budget of 216000 frames at 60 a second
    // gives the 60 minutes of the message.
    if (!report.finished) {
        std::cerr << "stick-legion battle: the battle on " << setup.stage << " did not end within "
                  << kBattleFrameBudget / (60 * 60) << " minutes of game time (" << report.frames << " frames)\n";
        return kExitFailure;
    }
    std::cout << battleReportJson(setup, report) << '\n';
    // Comes after the JSON, so a battle that was fought but not saved still shows its result, yet
    // ends with status 1.
    if (report.unsaved) {
        std::cerr << "stick-legion battle: the battle's stars and unlocks were not saved\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace app
