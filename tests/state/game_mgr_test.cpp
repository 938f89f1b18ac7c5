// The game manager: the single instance, its per-frame routine, session resets and saved progress.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "state/Constants.h"
#include "state/GameMgr.h"
#include "support/RunProgram.h"

using com::FarrowTK::Constants;
using com::FarrowTK::GameMgr;
using com::FarrowTK::UnitList;

namespace {

// Each test gets a fresh engine. It is a member, so it is already built when the constructor body
// asks for the instance; moving that call into a member initializer placed before engine would
// break the order. startGameMgr then loads the saved flags, as the flag test further down relies
// on.
class GameMgrTest : public testing::Test {
protected:
    GameMgrTest() { GameMgr::Instance().startGameMgr(); }
    GameMgr& mgr() { return GameMgr::Instance(); }
    // Asks the engine on every call instead of keeping a reference, so a test that swaps the store
    // with setPrefs gets the new one here.
    engine::KeyValueStore& store() { return engine.prefs(); }
    engine::Engine engine;
};

// An empty component whose only use is to own a routine and to be switched off, deactivated and
// destroyed.
class Screen : public engine::Component {};

}  // namespace

TEST_F(GameMgrTest, InstanceIsCreatedOnceOnItsOwnObject) {
    GameMgr& first = GameMgr::Instance();
    GameMgr& second = GameMgr::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(engine.find("GameMgrInstance"), &first.gameObject());
    int named = 0;
    engine.step();
    // find returns a single object and could not reveal a duplicate, so the objects are counted by
    // name through their tag. A second manager object would make the count 2.
    for (auto* object : engine.findGameObjectsWithTag("Untagged")) named += object->name() == "GameMgrInstance";
    EXPECT_EQ(named, 1);
    EXPECT_EQ(first.getGameFirstSpamVideo(), 2);
    EXPECT_EQ(first.getGameNextSpamVideo(), 3);
    EXPECT_FALSE(first.getTonberryStage());
    EXPECT_EQ(first.getNoTonberryPreReqStages(), 0);
    engine.quit();
    EXPECT_EQ(GameMgr::instanceOrNull(), nullptr) << "the application quit clears the instance";
}

TEST_F(GameMgrTest, EmulateUpdateCallsFromTheNextFrameWhileItsOwnerIsActiveAndEnabled) {
    engine::GameObject* object = engine.createObject("screen");
    auto* screen = object->addComponent<Screen>();
    int calls = 0;
    // The handle is kept because the call count alone cannot tell a paused routine from a finished
    // one.
    auto handle = engine.scheduler().run(GameMgr::_EmulateUpdate([&] { ++calls; }, screen));
    EXPECT_EQ(calls, 0) << "never called in the frame it was started";
    engine.runFrames(2);
    EXPECT_EQ(calls, 2);
    // The two ways of pausing are tried one at a time: first the component is disabled on an
    // active object, then the component is enabled again on an inactive object. Each must hold the
    // count at 2 without ending the routine.
    screen->setEnabled(false);
    engine.runFrames(2);
    EXPECT_EQ(calls, 2);
    screen->setEnabled(true);
    object->setActive(false);
    engine.runFrames(2);
    EXPECT_EQ(calls, 2);
    object->setActive(true);
    engine.step();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(handle.isRunning());
    // Destruction takes effect at the end of a frame. Of the two frames run here, the first still
    // calls the function, taking the count from 3 to 4, and the second finds the owner gone and
    // ends the routine.
    engine.destroy(object);
    engine.runFrames(2);
    EXPECT_EQ(calls, 4) << "the destroyed object lived to the end of its frame";
    EXPECT_FALSE(handle.isRunning());
}

TEST_F(GameMgrTest, ResetsClearOnlyTheirCounts) {
    GameMgr& m = mgr();
    m.setNoPlayerUnits(9);
    m.setNoEnemyUnits(4);
    m.setNoStickFootSoldier(3);
    m.setNoStickBazooka(2);
    m.setNoZombieTankSoldier(5);
    m.setNoZombieBossCommoner(1);
    // This reset clears the stick units only: 3 and 2 become 0, while the 5 tank soldiers and the
    // overall count of 9 stay.
    m.resetNoSpecificUnits();
    EXPECT_EQ(m.getNoStickFootSoldier() + m.getNoStickBazooka(), 0);
    EXPECT_EQ(m.getNoZombieTankSoldier(), 5);
    EXPECT_EQ(m.getNoPlayerUnits(), 9);
    // The stick counts are zero by now, so one is set again. Without it the next check could not
    // show that the sandbox reset clears stick units as well as zombies.
    m.setNoStickHandGun(1);
    m.resetNoSpecificUnitsSandbox();
    EXPECT_EQ(m.getNoStickHandGun() + m.getNoZombieTankSoldier() + m.getNoZombieBossCommoner(), 0);
    EXPECT_EQ(m.getNoPlayerUnits(), 9);
    EXPECT_EQ(m.getNoEnemyUnits(), 4);
}

TEST_F(GameMgrTest, AFreshInstallationReadsEveryDefault) {
    GameMgr& m = mgr();
    EXPECT_EQ(m.getNo_PlayerCoins(), 0);
    EXPECT_EQ(m.getNo_PlayerGems(), 0);
    EXPECT_EQ(m.getStageStars("CLEARED_STAGE_1_4"), 0);
    // Levels start at 1 while coins, gems and stars start at 0, so an absent key has to be read
    // with the default of its own getter.
    EXPECT_EQ(m.getUnitCurrentLevel("CURRENT_STICKHANDGUN_HP_LEVEL"), 1);
    EXPECT_FALSE(m.getUnitUnlockStatus("UNLOCKED_UNIT_HANDGUN"));
    EXPECT_TRUE(m.getFreeTonberryStage());
    EXPECT_EQ(m.getGameFirstEntry(), 0);
    EXPECT_EQ(m.getGameSandboxModeUnlocked(), 0);
}

TEST_F(GameMgrTest, SavedValuesRoundTripEnciphered) {
    GameMgr& m = mgr();
    m.saveNo_PlayerCoins(-25);
    EXPECT_EQ(m.no_playerCoins, -25);
    // The mirror field is spoiled on purpose. The getter must return the stored -25 and also put
    // it back into the field, which the second check confirms.
    m.no_playerCoins = 7;
    EXPECT_EQ(m.getNo_PlayerCoins(), -25) << "reads go to the store, never to the mirror";
    EXPECT_EQ(m.no_playerCoins, -25);
    m.saveNo_PlayerGems(33);
    m.saveStageStars("CLEARED_STAGE_1_BOSS", 3);
    m.saveUnitCurrentLevel("CURRENT_STICKRAILGUN_TECH_LEVEL", 5);
    EXPECT_EQ(m.getNo_PlayerGems(), 33);
    EXPECT_EQ(m.getStageStars("CLEARED_STAGE_1_BOSS"), 3);
    EXPECT_EQ(m.getUnitCurrentLevel("CURRENT_STICKRAILGUN_TECH_LEVEL"), 5);
    const std::string stored = store().getString("NO_PLAYERCOINS");
    // The three characters of the number become a text of 88, and the number must not be readable
    // anywhere in it.
    EXPECT_EQ(stored.size(), 88u);
    EXPECT_EQ(stored.find("-25"), std::string::npos);
}

TEST_F(GameMgrTest, OnlyTheExactUnlockTextUnlocks) {
    GameMgr& m = mgr();
    // The texts differ from the accepted one in case or by a trailing space, so the comparison
    // must neither fold case nor trim. Each save replaces the one before under the same key, and
    // the exact text must then still unlock after three refusals.
    for (const std::string text : {"yea", "Yes", "Yea "}) {
        m.saveUnitUnlockStatus("UNLOCKED_UNIT_RAILGUN", text);
        EXPECT_FALSE(m.getUnitUnlockStatus("UNLOCKED_UNIT_RAILGUN")) << text;
    }
    m.saveUnitUnlockStatus("UNLOCKED_UNIT_RAILGUN", "Yea");
    EXPECT_TRUE(m.getUnitUnlockStatus("UNLOCKED_UNIT_RAILGUN"));
}

TEST_F(GameMgrTest, AnyStoredTextUsesUpTheFreeTonberry) {
    GameMgr& m = mgr();
    m.saveFreeTonberryStage("anything");
    EXPECT_FALSE(m.getFreeTonberryStage());
    // Here the presence of a text decides, not its content. Unlike the coin and level getters,
    // this one must not fall back to its default when deciphering fails, or the free stage would
    // be offered again.
    store().setString("FREE_TONBERRY_APPEAR", "garbage that does not decipher");
    EXPECT_FALSE(m.getFreeTonberryStage());
}

TEST_F(GameMgrTest, DamagedStoredValuesReadAsTheirDefaults) {
    GameMgr& m = mgr();
    // The first three texts do not come from the cipher at all. The next three decipher properly
    // but hold no int: trailing letters, a value above 2147483647, and nothing. The last is a good
    // number enciphered under a different key.
    const std::vector<std::string> damaged = {
        "not base64 at all",
        "QUJD",
        "AAAAAAAAAAA=",
        m.getFarrowTKcrypto()->Encrypt<std::string>("12abc"),
        m.getFarrowTKcrypto()->Encrypt<std::string>("99999999999"),
        m.getFarrowTKcrypto()->Encrypt<std::string>(""),
        com::FarrowTK::Cryptography("another key").Encrypt<std::string>("500"),
    };
    // The same text goes under three keys whose defaults differ (0, 1 and false), so each getter
    // has to fall back to its own default. Reading must not repair or erase the entry either.
    for (const auto& text : damaged) {
        store().setString("NO_PLAYERCOINS", text);
        store().setString("CURRENT_STICKHANDGUN_AMMO_LEVEL", text);
        store().setString("UNLOCKED_UNIT_HANDGUN", text);
        EXPECT_EQ(m.getNo_PlayerCoins(), 0) << text;
        EXPECT_EQ(m.getUnitCurrentLevel("CURRENT_STICKHANDGUN_AMMO_LEVEL"), 1) << text;
        EXPECT_FALSE(m.getUnitUnlockStatus("UNLOCKED_UNIT_HANDGUN")) << text;
        EXPECT_EQ(store().getString("NO_PLAYERCOINS"), text) << "the damaged value stays until the next write";
    }
    store().setString("NO_PLAYERCOINS", m.getFarrowTKcrypto()->Encrypt<std::string>(" +42 "));
    EXPECT_EQ(m.getNo_PlayerCoins(), 42) << "a decimal with sign and surrounding white space is a number";
}

// Reads remember what a stored text deciphered to; every change of the text, by this manager, by
// a raw write or by another program saving into the same file, is read afresh.
TEST_F(GameMgrTest, ReadsFollowEveryChangeOfTheStoredText) {
    const test_support::TempDir folder;
    const auto file = folder.path() / "prefs.sqlite3";
    // The store has to be file-backed here, since a second store opened on the same file plays the
    // other program.
    engine.setPrefs(engine::KeyValueStore::open(file));
    GameMgr& m = mgr();
    const com::FarrowTK::Cryptography& cipher = *m.getFarrowTKcrypto();
    const std::string key = "CURRENT_STICKHANDGUN_HP_LEVEL";
    const std::string three = cipher.Encrypt<std::string>("3");
    // Opens a separate store on the same file and flushes it, so the text is in the file before
    // the manager reads again. ASSERT_TRUE only leaves this lambda; the test itself carries on.
    const auto otherProgramSaves = [&](const std::string& text) {
        const auto other = engine::KeyValueStore::open(file);
        other->setString(key, text);
        ASSERT_TRUE(other->flush());
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int expected;
    };
    // The steps run in order on one store, and each starts from what the last one left. "The same
    // text" needs the 4 saved before it, and "the earlier text again" shows that the default read
    // from the damaged text is not held on to. Take care when reordering or inserting steps.
    const std::vector<Step> steps = {
        {"saved by the manager", [&] { m.saveUnitCurrentLevel(key, 4); }, 4},
        {"the same text written raw", [&] { store().setString(key, store().getString(key)); }, 4},
        {"a raw write", [&] { store().setString(key, three); }, 3},
        {"damaged", [&] { store().setString(key, three.substr(0, 40)); }, 1},
        {"the earlier text again", [&] { store().setString(key, three); }, 3},
        {"another value", [&] { store().setString(key, cipher.Encrypt<std::string>("7")); }, 7},
        {"an int in place of the text", [&] { store().setInt(key, 5); }, 1},
        {"flushed, then another program saves",
         [&] {
             m.saveUnitCurrentLevel(key, 2);
             otherProgramSaves(cipher.Encrypt<std::string>("6"));
         },
         6},
        {"another program saves the earlier text", [&] { otherProgramSaves(three); }, 3},
        {"another program saves an empty text", [&] { otherProgramSaves(""); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(m.getUnitCurrentLevel(key), step.expected);
        // The first read may decipher, while the second may be answered from what was remembered.
        // Both have to agree.
        EXPECT_EQ(m.getUnitCurrentLevel(key), step.expected) << "read a second time";
    }
    // The reference cipher was taken from the object replaced here, so neither it nor the lambdas
    // in steps may be used past this line. The text in three was made earlier and stays usable.
    m.farrowTKcrypto = std::make_unique<com::FarrowTK::Cryptography>("another build's key");
    store().setString(key, three);
    EXPECT_EQ(m.getUnitCurrentLevel(key), 1) << "a value remembered under one key is not read under another";
}

TEST_F(GameMgrTest, FlagSettersStorePlainIntsAndStartReadsThem) {
    GameMgr& m = mgr();
    m.setGameFirstEntry(1);
    m.setGameSandboxModeUnlocked(1);
    EXPECT_EQ(store().getInt("FIRST_GAME_ENTRY"), 1);
    EXPECT_EQ(store().getInt("SANDBOX_MODE_UNLOCKED"), 1);
    // Both fields are cleared by hand, so a 1 seen after startGameMgr can only have come from the
    // store.
    m.gameFirstEntry = 0;
    m.gameSandboxModeUnlocked = 0;
    m.startGameMgr();
    EXPECT_EQ(m.getGameFirstEntry(), 1);
    EXPECT_EQ(m.getGameSandboxModeUnlocked(), 1);
}

TEST_F(GameMgrTest, StatRuleTurnsStoredLevelsIntoBattleValues) {
    GameMgr& m = mgr();
    struct Case {
        UnitList kind;
        const char* stat;
        const char* levelKey;
        int level;
        int expected;
    };
    // Every row expecting 1 stores a level of 3 or 5, so the fallback cannot be mistaken for the
    // level itself. Those rows cover a stat the unit lacks, units without a rule and a stat name
    // in the wrong case. For hand gun ammo, level 5 gives 999, while levels 7 and -1 both give 2.
    const std::vector<Case> cases = {
        {UnitList::StickFootSoldier, "HP", "CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", 1, 50},
        {UnitList::StickFootSoldier, "HP", "CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", 3, 180},
        {UnitList::StickFootSoldier, "ATTACK", "CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL", 2, 10},
        {UnitList::StickFootSoldier, "AMMO", "CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL", 3, 1},
        {UnitList::StickHandGun, "HP", "CURRENT_STICKHANDGUN_HP_LEVEL", 3, 100},
        {UnitList::StickHandGun, "ATTACK", "CURRENT_STICKHANDGUN_ATTACK_LEVEL", 4, 25},
        {UnitList::StickHandGun, "AMMO", "CURRENT_STICKHANDGUN_AMMO_LEVEL", 5, 999},
        {UnitList::StickHandGun, "AMMO", "CURRENT_STICKHANDGUN_AMMO_LEVEL", 7, 2},
        {UnitList::StickHandGun, "AMMO", "CURRENT_STICKHANDGUN_AMMO_LEVEL", -1, 2},
        {UnitList::StickMachineGun, "HP", "CURRENT_STICKMACHINEGUN_HP_LEVEL", 2, 80},
        {UnitList::StickMachineGun, "ATTACK", "CURRENT_STICKMACHINEGUN_ATTACK_LEVEL", 3, 21},
        {UnitList::StickMachineGun, "AMMO", "CURRENT_STICKMACHINEGUN_AMMO_LEVEL", 4, 5},
        {UnitList::StickBazooka, "HP", "CURRENT_STICKBAZOOKA_HP_LEVEL", 5, 1},
        {UnitList::StickGatlingGun, "ATTACK", "CURRENT_STICKRAILGUN_ATTACK_LEVEL", 5, 1},
        {UnitList::ZombieTankSoldier, "HP", "CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", 3, 1},
        {UnitList::StickHandGun, "hp", "CURRENT_STICKHANDGUN_HP_LEVEL", 3, 1},
    };
    for (const auto& c : cases) {
        // The level is saved under the row's key, but the lookup gets only the unit and the stat,
        // so it has to find the right key by itself.
        m.saveUnitCurrentLevel(c.levelKey, c.level);
        EXPECT_EQ(m.getUnitStatCurrentValue(c.kind, c.stat), c.expected)
            << static_cast<int>(c.kind) << " " << c.stat << " at level " << c.level;
    }
}
