// Every enciphered key of the save, holding text the game did not write (edited by hand, cut
// short, another build's key, random bytes), reads as its default, for thousands of texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameMgr.h"
#include "state/SavedKeys.h"

using com::FarrowTK::Cryptography;
using com::FarrowTK::GameMgr;
using com::FarrowTK::ValueForm;

namespace {

std::vector<std::string> encipheredKeys() {
    std::vector<std::string> keys = {"NO_PLAYERCOINS", "NO_PLAYERGEMS", "FREE_TONBERRY_APPEAR", "CLEARED_STAGE_1_BOSS"};
    for (int stage = 1; stage <= 9; ++stage) keys.push_back("CLEARED_STAGE_1_" + std::to_string(stage));
    for (const char* kind : {"HANDGUN", "MACHINEGUN", "RAILGUN", "BAZOOKA"})
        keys.push_back(std::string("UNLOCKED_UNIT_") + kind);
    for (const char* stat : {"HP", "ATTACK", "TECH"})
        keys.push_back(std::string("CURRENT_STICKFOOTSOLDIERS_") + stat + "_LEVEL");
    for (const char* stem : {"STICKHANDGUN", "STICKMACHINEGUN", "STICKRAILGUN", "STICKBAZOOKA"}) {
        for (const char* stat : {"HP", "ATTACK", "AMMO", "TECH"})
            keys.push_back(std::string("CURRENT_") + stem + "_" + stat + "_LEVEL");
    }
    return keys;
}

// What the game reads under the key, as text, through the operation the game uses for it.
std::string readAsTheGameDoes(GameMgr& m, const std::string& key) {
    if (key == "NO_PLAYERCOINS") return std::to_string(m.getNo_PlayerCoins());
    if (key == "NO_PLAYERGEMS") return std::to_string(m.getNo_PlayerGems());
    if (key == "FREE_TONBERRY_APPEAR") return m.getFreeTonberryStage() ? "free" : "used";
    if (key.rfind("CLEARED_STAGE_", 0) == 0) return std::to_string(m.getStageStars(key));
    if (key.rfind("UNLOCKED_UNIT_", 0) == 0) return m.getUnitUnlockStatus(key) ? "unlocked" : "locked";
    return std::to_string(m.getUnitCurrentLevel(key));
}

// The default of each key; any stored text uses up the free Tonberry.
std::string defaultOf(const std::string& key) {
    if (key == "FREE_TONBERRY_APPEAR") return "used";
    if (key.rfind("UNLOCKED_UNIT_", 0) == 0) return "locked";
    if (key.rfind("CURRENT_", 0) == 0) return "1";
    return "0";
}

class ArbitraryStoredText : public testing::Test {
protected:
    ArbitraryStoredText() { GameMgr::Instance().startGameMgr(); }
    engine::Engine engine;
};

TEST_F(ArbitraryStoredText, EveryEncipheredKeyReadsAsItsDefault) {
    GameMgr& m = GameMgr::Instance();
    const Cryptography& crypto = *m.getFarrowTKcrypto();
    const Cryptography otherBuild("another build's key, same length as ours!!!!!!!!!!!!!!!!");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto bytes = [&](std::size_t length, int from, int to) {
        std::uniform_int_distribution<int> pick(from, to);
        std::string text(length, '\0');
        for (char& c : text) c = static_cast<char>(pick(random));
        return text;
    };
    const std::string base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string valid = crypto.Encrypt<std::string>("50");
    const std::vector<std::function<std::string()>> makers = {
        [&] { return bytes(1 + random() % 200, 0, 255); },      // any bytes, malformed UTF-8 included
        [&] { return bytes(1 + random() % 120, 0x20, 0x7E); },  // printable text
        [&] {                                                   // Base64 of the right length but random content
            std::string text;
            for (int i = 0; i < 88; ++i) text += base64Alphabet[random() % 64];
            return text;
        },
        [&] { return valid.substr(0, random() % valid.size()); },                              // cut short
        [&] { return valid.substr(0, 44) + valid.substr(56); },                                // a piece left out
        [&] { return valid + "\n"; },                                                          // white space
        [&] { return otherBuild.Encrypt<std::string>(std::to_string(random() % 1000)); },      // another key
        [&] { return crypto.Encrypt<std::string>("x" + bytes(random() % 12, 0x20, 0x7E)); },   // our key, not a number
        [&] { return crypto.Encrypt<std::string>("+-" + std::to_string(random() % 100)); },    // two signs
        [&] { return crypto.Encrypt<std::string>(std::to_string(random()) + "0000000000"); },  // out of range
    };
    int texts = 0;
    for (int round = 0; round < 150; ++round) {
        for (const auto& make : makers) {
            const std::string text = make();
            if (text.empty()) continue;
            ++texts;
            for (const std::string& key : encipheredKeys()) {
                engine.prefs().setString(key, text);
                ASSERT_EQ(readAsTheGameDoes(m, key), defaultOf(key)) << key << " holding \"" << text << "\"";
            }
        }
    }
    EXPECT_GT(texts, 1000);
    // The keys the game reads as numbers, unlock and Tonberry flags aside, are those above.
    for (const std::string& key : encipheredKeys()) {
        EXPECT_TRUE(com::FarrowTK::valueFormOf(key) == ValueForm::EncipheredInt ||
                    com::FarrowTK::valueFormOf(key) == ValueForm::EncipheredText)
            << key;
    }
}

TEST(StoredInt, AcceptsOneOptionalSignAndDigitsWithWhiteSpaceAround) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const std::vector<Case> cases = {
        {"50", 50},  {" +42 ", 42}, {"\t-7\n", -7},     {"-2147483648", INT32_MIN},
        {"+-5", {}}, {"-+5", {}},   {"--5", {}},        {"++5", {}},
        {"5-", {}},  {"- 5", {}},   {"0x10", {}},       {"1e3", {}},
        {"", {}},    {"+", {}},     {"2147483648", {}}, {"12abc", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(com::FarrowTK::parseStoredInt(c.text), c.value) << "\"" << c.text << "\"";
    }
}

}  // namespace
