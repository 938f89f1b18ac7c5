/*
 * Keeps one engine component as the holder of session state and the route to saved progress in the
 * engine's key-value store. Coins, gems, stars, levels and unlock marks travel as text through the
 * cipher in both directions, and the last text deciphered under each key is remembered so that
 * repeated reads skip the cipher. Two start-up flags are stored as plain integers instead;
 * startGameMgr loads them, so their getters give 0 until it or a setter has run. The enciphered
 * values do not depend on that call, because the cipher is made on demand.
 */
#include "state/GameMgr.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "state/Constants.h"
#include "state/UnitTuning.h"

namespace com::FarrowTK {

GameMgr* GameMgr::instance = nullptr;

// The order of the pieces is part of the save format: under a different joined text, values
// already stored no longer decipher and progress reads as its defaults.
std::string cipherKey() {
    return std::string(Constants::DLLM) + std::string(Constants::HKONG) + std::string(Constants::TIME_HACKER);
}

std::optional<int> parseStoredInt(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (begin < end && space(text[begin])) ++begin;
    while (end > begin && space(text[end - 1])) --end;
    // std::from_chars accepts a minus but no plus, so a plus is stepped over here; " +42 " is
    // trimmed, loses its sign and gives 42.
    if (begin < end && text[begin] == '+') {
        ++begin;
        if (begin < end && text[begin] == '-') return std::nullopt;  // "+-5" is no number
    }
    if (begin == end) return std::nullopt;
    // The wider type lets 2147483648 be read whole and then refused by the range check. Longer
    // digit runs come back as an error in ec, and "12a" is refused because ptr stops before last.
    long long value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

GameMgr::GameMgr()
    : gameFirstSpamVideo(Constants::GAME_FIRST_SPAM_VIDEO), gameNextSpamVideo(Constants::GAME_NEXT_SPAM_VIDEO) {}

// Creates the component again if the pointer has been cleared by quitting or destruction; code
// that must not bring a manager into being uses instanceOrNull instead.
GameMgr& GameMgr::Instance() {
    if (!instance) {
        engine::GameObject* object = engine::Engine::current().createObject("GameMgrInstance");
        instance = object->addComponent<GameMgr>();
    }
    return *instance;
}

void GameMgr::startGameMgr() {
    farrowTKcrypto = std::make_unique<Cryptography>(cipherKey());
    gameFirstEntry = store().getInt(Constants::FIRST_GAME_ENTRY);
    gameSandboxModeUnlocked = store().getInt(Constants::SANDBOX_MODE_UNLOCKED);
}

void GameMgr::OnApplicationQuit() {
    if (instance == this) instance = nullptr;
}

// The comparison matters when a second manager was created after quitting had cleared the pointer:
// the late destruction of the first must not unregister its successor.
void GameMgr::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The component is looked up afresh through owner on every frame, since it may be destroyed
// between two frames or by func itself; scr must not be used after the first wait. While the
// component is inactive or disabled the loop keeps waiting, so calls resume when it is enabled
// again.
engine::Routine GameMgr::_EmulateUpdate(std::function<void()> func, engine::Component* scr) {
    const engine::Ref<engine::Component> owner(scr);
    co_await engine::waitForOneFrame();
    for (;;) {
        engine::Component* behaviour = owner.get();
        if (!behaviour) co_return;
        if (behaviour->gameObject().activeInHierarchy() && behaviour->enabled()) func();
        co_await engine::waitForOneFrame();
    }
}

void GameMgr::setGameFirstEntry(int value) {
    gameFirstEntry = value;
    store().setInt(Constants::FIRST_GAME_ENTRY, value);
    store().flush();
}

void GameMgr::setGameSandboxModeUnlocked(int value) {
    gameSandboxModeUnlocked = value;
    store().setInt(Constants::SANDBOX_MODE_UNLOCKED, value);
    store().flush();
}

void GameMgr::resetNoSpecificUnits() {
    noStickFootSoldier = noStickHandGun = noStickMachineGun = noStickRailGun = noStickBazooka = 0;
}

void GameMgr::resetNoSpecificUnitsSandbox() {
    resetNoSpecificUnits();
    noZombieFootSoldier = noZombieTankSoldier = noZombieHoodieSoldier = noZombieFootSoldierWeapon = 0;
    noZombieDog = noZombieDogGold = noZombieHound = noZombieHoundBlack = 0;
    noZombieBossSnapper = noZombieBossWolf = noZombieBossCommoner = 0;
}

// --- value forms ---------------------------------------------------------------------------

engine::KeyValueStore& GameMgr::store() const { return gameObject().engine().prefs(); }

// Covers reads and writes that come before startGameMgr, which otherwise creates the cipher.
Cryptography& GameMgr::crypto() {
    if (!farrowTKcrypto) farrowTKcrypto = std::make_unique<Cryptography>(cipherKey());
    return *farrowTKcrypto;
}

// The store is read on every call and only the deciphering is saved, so a text changed by any
// route is noticed when it differs from the remembered one. An absent or empty entry gives no
// value without touching the cipher.
std::optional<std::string> GameMgr::readEncipheredText(const std::string& key) {
    std::string stored = store().getString(key);
    if (stored.empty()) return std::nullopt;
    const Cryptography& cipher = crypto();
    // Remembered values hold for one key text only, so a cipher with another key empties them all.
    if (cipher.Key() != decipheredWithKey) {
        deciphered.clear();
        decipheredWithKey = cipher.Key();
    }
    if (const auto it = deciphered.find(key); it != deciphered.end() && it->second.stored == stored) {
        return it->second.value;
    }
    std::optional<std::string> value = cipher.Decrypt<std::string>(stored);
    // A failed result is remembered too, so a damaged entry is not deciphered again on each read.
    deciphered.insert_or_assign(key, Deciphered{std::move(stored), value});
    return value;
}

// The remembered value is left alone here; the next read sees a different stored text and replaces
// it. A value that cannot be enciphered is stored as empty text, which reads back as absent.
void GameMgr::writeEncipheredText(const std::string& key, const std::string& value) {
    store().setString(key, crypto().Encrypt<std::string>(value));
    store().flush();
}

// An absent entry, a failed deciphering and a text that is no integer all give defaultValue.
int GameMgr::readEncipheredInt(const std::string& key, int defaultValue) {
    const std::optional<std::string> text = readEncipheredText(key);
    if (!text) return defaultValue;
    return parseStoredInt(*text).value_or(defaultValue);
}

void GameMgr::writeEncipheredInt(const std::string& key, int value) { writeEncipheredText(key, std::to_string(value)); }

// --- saved progress ------------------------------------------------------------------------

int GameMgr::getNo_PlayerCoins() {
    // The field is only a copy of the stored amount: each call overwrites it, so a change made to
    // the field alone is lost here.
    no_playerCoins = readEncipheredInt(std::string(Constants::NO_PLAYERCOINS), 0);
    return no_playerCoins;
}

void GameMgr::saveNo_PlayerCoins(int value) {
    no_playerCoins = value;
    writeEncipheredInt(std::string(Constants::NO_PLAYERCOINS), value);
}

int GameMgr::getNo_PlayerGems() {
    no_playerGems = readEncipheredInt(std::string(Constants::NO_PLAYERGEMS), 0);
    return no_playerGems;
}

void GameMgr::saveNo_PlayerGems(int value) {
    no_playerGems = value;
    writeEncipheredInt(std::string(Constants::NO_PLAYERGEMS), value);
}

int GameMgr::getStageStars(const std::string& key) { return readEncipheredInt(key, 0); }
void GameMgr::saveStageStars(const std::string& key, int value) { writeEncipheredInt(key, value); }
// Levels start at 1, so a unit never upgraded reads as level 1, while stars, coins and gems start
// at 0.
int GameMgr::getUnitCurrentLevel(const std::string& key) { return readEncipheredInt(key, 1); }
void GameMgr::saveUnitCurrentLevel(const std::string& key, int value) { writeEncipheredInt(key, value); }

bool GameMgr::getUnitUnlockStatus(const std::string& key) {
    const std::optional<std::string> text = readEncipheredText(key);
    return text && *text == "Yea";
}

void GameMgr::saveUnitUnlockStatus(const std::string& key, const std::string& value) {
    writeEncipheredText(key, value);
}

// Tests only whether something is stored and never deciphers it: the answer is true until the
// first successful save, whatever text that save holds.
bool GameMgr::getFreeTonberryStage() { return store().getString(Constants::FREE_TONBERRY_APPEAR).empty(); }

void GameMgr::saveFreeTonberryStage(const std::string& value) {
    writeEncipheredText(std::string(Constants::FREE_TONBERRY_APPEAR), value);
}

// Only three soldier kinds have stored upgrades; any other kind, an unknown stat name or a pairing
// without an amount gives 1. Otherwise the level saved under the pair's key is turned into the
// battle value.
int GameMgr::getUnitStatCurrentValue(UnitList kind, const std::string& stat) {
    std::optional<UnitStem> stem;
    switch (kind) {
        case UnitList::StickFootSoldier: stem = UnitStem::STICKFOOTSOLDIERS; break;
        case UnitList::StickHandGun: stem = UnitStem::STICKHANDGUN; break;
        case UnitList::StickMachineGun: stem = UnitStem::STICKMACHINEGUN; break;
        default: return 1;
    }
    std::optional<UnitStat> which;
    if (stat == Constants::STAT_HP) which = UnitStat::HP;
    else if (stat == Constants::STAT_ATTACK) which = UnitStat::ATTACK;
    else if (stat == Constants::STAT_AMMO) which = UnitStat::AMMO;
    if (!which || !hasAmount(*stem, *which)) return 1;
    const int level = getUnitCurrentLevel(std::string(levelKey(*stem, *which)));
    return statValueAtLevel(*stem, *which, level);
}

}  // namespace com::FarrowTK
