#pragma once
// The one game manager that lives for the whole run: the session state passed between screens,
// the per-frame routine every screen runs its work on, and the only gateway to saved progress.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "state/Cryptography.h"
#include "state/GameTypes.h"

namespace engine {
class ContentBundle;
class KeyValueStore;
}  // namespace engine

namespace com::FarrowTK {

class GameMgr : public engine::Component {
public:
    using UnitList = com::FarrowTK::UnitList;
    using UnitType = com::FarrowTK::UnitType;
    using EnemyType = com::FarrowTK::EnemyType;
    using GameType = com::FarrowTK::GameType;
    using Bundle = std::shared_ptr<engine::ContentBundle>;

    GameMgr();

    // --- life cycle ---
    // The single instance; the first request creates the object "GameMgrInstance" carrying it.
    static GameMgr& Instance();
    static GameMgr* instanceOrNull() { return instance; }
    // Creates the cipher with the build's key and reads the first-entry and sandbox flags.
    void startGameMgr();
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // A routine that, from the frame after it starts, calls func once a frame while scr's object
    // is active and scr enabled, and ends once scr's object has been destroyed.
    static engine::Routine _EmulateUpdate(std::function<void()> func, engine::Component* scr);

    // --- session accessors ---
    GameType getGameType() const { return gameType; }
    void setGameType(GameType value) { gameType = value; }
    bool getGameSandboxMode() const { return gameSandboxMode; }
    void setGameSandboxMode(bool value) { gameSandboxMode = value; }
    bool getGameSandboxModeSelectStage() const { return gameSandboxModeSelectStage; }
    void setGameSandboxModeSelectStage(bool value) { gameSandboxModeSelectStage = value; }
    bool getGameTrainingModeSelectStage() const { return gameTrainingModeSelectStage; }
    void setGameTrainingModeSelectStage(bool value) { gameTrainingModeSelectStage = value; }
    int getGameFirstEntry() const { return gameFirstEntry; }
    void setGameFirstEntry(int value);
    int getGameSandboxModeUnlocked() const { return gameSandboxModeUnlocked; }
    void setGameSandboxModeUnlocked(int value);
    int getGameFirstSpamVideo() const { return gameFirstSpamVideo; }
    void setGameFirstSpamVideo(int value) { gameFirstSpamVideo = value; }
    int getGameNextSpamVideo() const { return gameNextSpamVideo; }
    void setGameNextSpamVideo(int value) { gameNextSpamVideo = value; }
    int getOnHoldCoins() const { return onHold_Coins; }
    void setOnHoldCoins(int value) { onHold_Coins = value; }
    void resetOnHoldCoins() { onHold_Coins = 0; }
    const std::string& getCurrStage() const { return currStage; }
    void setCurrStage(const std::string& value) { currStage = value; }
    bool getTonberryStage() const { return tonberryStage; }
    void setTonberryStage(bool value) { tonberryStage = value; }
    int getNoTonberryPreReqStages() const { return noTonberryPreReqStages; }
    void setNoTonberryPreReqStages(int value) { noTonberryPreReqStages = value; }
    void addNoTonberryPreReqStages(int value) { noTonberryPreReqStages += value; }
    int getNoPlayerUnits() const { return noPlayerUnits; }
    void setNoPlayerUnits(int value) { noPlayerUnits = value; }
    int getNoEnemyUnits() const { return noEnemyUnits; }
    void setNoEnemyUnits(int value) { noEnemyUnits = value; }

#define STICK_LEGION_COUNT_ACCESSORS(Kind)       \
    int getNo##Kind() const { return no##Kind; } \
    void setNo##Kind(int value) { no##Kind = value; }
    STICK_LEGION_COUNT_ACCESSORS(StickFootSoldier)
    STICK_LEGION_COUNT_ACCESSORS(StickHandGun)
    STICK_LEGION_COUNT_ACCESSORS(StickMachineGun)
    STICK_LEGION_COUNT_ACCESSORS(StickRailGun)
    STICK_LEGION_COUNT_ACCESSORS(StickBazooka)
    STICK_LEGION_COUNT_ACCESSORS(ZombieFootSoldier)
    STICK_LEGION_COUNT_ACCESSORS(ZombieTankSoldier)
    STICK_LEGION_COUNT_ACCESSORS(ZombieHoodieSoldier)
    STICK_LEGION_COUNT_ACCESSORS(ZombieFootSoldierWeapon)
    STICK_LEGION_COUNT_ACCESSORS(ZombieDog)
    STICK_LEGION_COUNT_ACCESSORS(ZombieDogGold)
    STICK_LEGION_COUNT_ACCESSORS(ZombieHound)
    STICK_LEGION_COUNT_ACCESSORS(ZombieHoundBlack)
    STICK_LEGION_COUNT_ACCESSORS(ZombieBossSnapper)
    STICK_LEGION_COUNT_ACCESSORS(ZombieBossWolf)
    STICK_LEGION_COUNT_ACCESSORS(ZombieBossCommoner)
#undef STICK_LEGION_COUNT_ACCESSORS

    // The five soldier counts to 0; noPlayerUnits stays.
    void resetNoSpecificUnits();
    // All sixteen per-kind counts to 0; both totals stay.
    void resetNoSpecificUnitsSandbox();

    const Bundle& getABCommon() const { return abCommon; }
    void setABCommon(Bundle bundle) { abCommon = std::move(bundle); }
    const Bundle& getABStage1Enemies() const { return abStage1Enemies; }
    void setABStage1Enemies(Bundle bundle) { abStage1Enemies = std::move(bundle); }
    const Cryptography* getFarrowTKcrypto() const { return farrowTKcrypto.get(); }

    // --- saved progress ---
    int getNo_PlayerCoins();
    void saveNo_PlayerCoins(int value);
    int getNo_PlayerGems();
    void saveNo_PlayerGems(int value);
    int getStageStars(const std::string& key);
    void saveStageStars(const std::string& key, int value);
    bool getUnitUnlockStatus(const std::string& key);
    void saveUnitUnlockStatus(const std::string& key, const std::string& value);
    int getUnitCurrentLevel(const std::string& key);
    void saveUnitCurrentLevel(const std::string& key, int value);
    // The battle value of one stat of a player's soldier, from its stored upgrade level.
    int getUnitStatCurrentValue(UnitList kind, const std::string& stat);
    bool getFreeTonberryStage();
    void saveFreeTonberryStage(const std::string& value);

    // The enciphered value forms of the store, shared with the save inspector.
    int readEncipheredInt(const std::string& key, int defaultValue);
    void writeEncipheredInt(const std::string& key, int value);
    std::optional<std::string> readEncipheredText(const std::string& key);
    void writeEncipheredText(const std::string& key, const std::string& value);

    // --- fields (screens read and write most of them directly) ---
    static GameMgr* instance;
    std::unique_ptr<Cryptography> farrowTKcrypto;
    int gameFirstEntry = 0;
    GameType gameType = GameType::Game;
    int gameSandboxModeUnlocked = 0;
    bool gameSandboxMode = false;
    bool gameSandboxModeSelectStage = false;
    bool gameTrainingModeSelectStage = false;
    int no_playerCoins = 0;
    int no_playerGems = 0;
    int onHold_Coins = 0;
    std::string currStage;
    bool tonberryStage = false;
    int noTonberryPreReqStages = 0;
    int noPlayerUnits = 0;
    int noStickFootSoldier = 0;
    int noStickHandGun = 0;
    int noStickMachineGun = 0;
    int noStickRailGun = 0;
    int noStickBazooka = 0;
    int noEnemyUnits = 0;
    int noZombieFootSoldier = 0;
    int noZombieTankSoldier = 0;
    int noZombieHoodieSoldier = 0;
    int noZombieFootSoldierWeapon = 0;
    int noZombieDog = 0;
    int noZombieDogGold = 0;
    int noZombieHound = 0;
    int noZombieHoundBlack = 0;
    int noZombieBossSnapper = 0;
    int noZombieBossWolf = 0;
    int noZombieBossCommoner = 0;
    int gameFirstSpamVideo = 0;
    int gameNextSpamVideo = 0;
    Bundle abCommon;
    Bundle abStage1Enemies;

private:
    engine::KeyValueStore& store() const;
    Cryptography& crypto();

    // Deciphering a stored value costs many times reading it, and a battle's start reads the same
    // few upgrade levels for every soldier. A value is a pure function of its stored text and the
    // key, so the last text read for each key is remembered with what it deciphered to.
    struct Deciphered {
        std::string stored;
        std::optional<std::string> value;
    };
    std::map<std::string, Deciphered, std::less<>> deciphered;
    std::string decipheredWithKey;  // the key text the remembered values were deciphered with
};

// The key text of the stored-value cipher: the three build-time pieces joined.
std::string cipherKey();

// Parses a stored decimal 32-bit integer: optional surrounding white space and sign, digits only,
// in range; anything else is no number.
std::optional<int> parseStoredInt(const std::string& text);

}  // namespace com::FarrowTK
