/*
 * Lets a user list, read and write the game's saved values from the command line. runPrefsCommand
 * has the arguments checked in full by parsePrefsRequest before it opens the store, so a bad
 * request never touches the save. It then gives the store to an engine, starts GameMgr and passes
 * both to the print or write helper of the action. The form that valueFormOf gives for a key
 * decides the route: plain values go directly to the store, enciphered ones through GameMgr, and
 * the raw actions skip the deciphering.
 */
#include "app/PrefsCommand.h"

#include <iostream>
#include <limits>
#include <optional>

#include "app/CommandLine.h"
#include "app/Json.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameMgr.h"
#include "state/SavedKeys.h"

namespace app {

namespace {

using com::FarrowTK::GameMgr;
using com::FarrowTK::ValueForm;

constexpr const char* kUsage =
    "usage: stick-legion prefs [--data-dir DIR] dump | get KEY | get-raw KEY | set KEY VALUE | set-raw KEY TEXT";

// The limits handed to parseInteger are those of int, so the narrowing cast loses nothing.
int parseIntValue(const std::string& text, const std::string& key) {
    return static_cast<int>(
        parseInteger(text, "the value of " + key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Json rawJson(const engine::KeyValueStore::Value& value) {
    if (const int* number = std::get_if<int>(&value)) return *number;
    return std::get<std::string>(value);
}

// The raw value serves only the plain forms; enciphered ones are read again by key through the
// manager. Text that does not decipher, or deciphers to something other than a number where one is
// due, becomes null, so one bad entry does not stop a dump.
Json decipheredJson(GameMgr& manager, const std::string& key, const engine::KeyValueStore::Value& raw) {
    switch (com::FarrowTK::valueFormOf(key)) {
        case ValueForm::PlainInt:
        case ValueForm::PlainText: return rawJson(raw);
        case ValueForm::EncipheredInt: {
            const auto text = manager.readEncipheredText(key);
            const auto number = text ? com::FarrowTK::parseStoredInt(*text) : std::nullopt;
            return number ? Json(*number) : Json(nullptr);
        }
        case ValueForm::EncipheredText: {
            const auto text = manager.readEncipheredText(key);
            return text ? Json(*text) : Json(nullptr);
        }
    }
    // Reached only by a form outside the four cases.
    return nullptr;
}

void printDump(GameMgr& manager, engine::KeyValueStore& store) {
    Json dump = Json::object();
    for (const auto& entry : store.entries()) {
        // A braced list of pairs that start with strings becomes a JSON object, and the ordered
        // type keeps form, raw and value in this sequence.
        dump[entry.key] = Json{{"form", com::FarrowTK::valueFormName(com::FarrowTK::valueFormOf(entry.key))},
                               {"raw", rawJson(entry.value)},
                               {"value", decipheredJson(manager, entry.key, entry.value)}};
    }
    std::cout << jsonText(dump) << '\n';
}

// Prints the value alone on standard output and remarks on standard error, so a script can capture
// the value without them.
void printValue(GameMgr& manager, engine::KeyValueStore& store, const std::string& key) {
    switch (com::FarrowTK::valueFormOf(key)) {
        case ValueForm::PlainInt: std::cout << store.getInt(key) << '\n'; return;
        case ValueForm::PlainText: std::cout << store.getString(key) << '\n'; return;
        case ValueForm::EncipheredInt:
        case ValueForm::EncipheredText: break;
    }
    // An absent or empty entry is no cause for a note: the default, or an empty line for text, is
    // then the expected answer. The note is for an entry that holds something unreadable.
    const bool stored = !store.getString(key).empty();
    const auto text = manager.readEncipheredText(key);
    if (com::FarrowTK::valueFormOf(key) == ValueForm::EncipheredInt) {
        const auto number = text ? com::FarrowTK::parseStoredInt(*text) : std::nullopt;
        if (stored && !number)
            std::cerr << "note: the value stored under " << key
                      << " does not decipher to a number; the game reads the default\n";
        std::cout << number.value_or(com::FarrowTK::defaultIntOf(key)) << '\n';
    } else {
        if (stored && !text) std::cerr << "note: the value stored under " << key << " does not decipher\n";
        std::cout << text.value_or("") << '\n';
    }
}

void printRaw(engine::KeyValueStore& store, const std::string& key) {
    if (com::FarrowTK::valueFormOf(key) == ValueForm::PlainInt) {
        std::cout << store.getInt(key) << '\n';
    } else {
        std::cout << store.getString(key) << '\n';
    }
}

// For both number forms parsePrefsRequest has already parsed the same text, so a bad number is
// reported before the store is opened and not from here.
void writeValue(GameMgr& manager, engine::KeyValueStore& store, const std::string& key, const std::string& value) {
    switch (com::FarrowTK::valueFormOf(key)) {
        case ValueForm::PlainInt: store.setInt(key, parseIntValue(value, key)); break;
        case ValueForm::PlainText: store.setString(key, value); break;
        case ValueForm::EncipheredInt: manager.writeEncipheredInt(key, parseIntValue(value, key)); break;
        case ValueForm::EncipheredText: manager.writeEncipheredText(key, value); break;
    }
}

void writeRaw(engine::KeyValueStore& store, const std::string& key, const std::string& text) {
    if (com::FarrowTK::valueFormOf(key) == ValueForm::PlainInt) {
        store.setInt(key, parseIntValue(text, key));
    } else {
        store.setString(key, text);
    }
}

}  // namespace

PrefsRequest parsePrefsRequest(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parseArgs(args, {"--data-dir"}, {});
    const auto& words = parsed.positional;
    if (words.empty()) throw UsageError(std::string("prefs needs an action\n") + kUsage);
    const std::string& action = words[0];
    // The number of words the action needs, itself included: "get KEY" is 2, "set KEY VALUE" is 3.
    // Zero marks an unknown action, and the message below subtracts the action word again.
    const std::size_t wanted = action == "dump"                           ? 1
                               : (action == "get" || action == "get-raw") ? 2
                               : (action == "set" || action == "set-raw") ? 3
                                                                          : 0;
    if (wanted == 0) throw UsageError("unknown prefs action \"" + action + "\"\n" + kUsage);
    if (words.size() != wanted)
        throw UsageError("prefs " + action + " takes " + std::to_string(wanted - 1) + " argument(s)\n" + kUsage);
    PrefsRequest request;
    request.action = action;
    if (wanted > 1) request.key = words[1];
    if (wanted > 2) request.value = words[2];
    if (request.writes() && request.key.empty()) throw UsageError("the key must not be empty");
    const ValueForm form = com::FarrowTK::valueFormOf(request.key);
    // Parsed only for the error it throws; the request keeps the text, and the number is parsed
    // again when it is written.
    if (request.writes() && form == ValueForm::PlainInt) parseIntValue(request.value, request.key);
    // Applies to set alone. set-raw stores text as given under an enciphered key, so "abc" is
    // accepted there but refused by set when the key holds a number.
    if (action == "set" && form == ValueForm::EncipheredInt) parseIntValue(request.value, request.key);
    request.playerDataFolder = playerDataFolder(parsed);
    return request;
}

// A UsageError from the parsing is not caught here; the caller has to deal with it.
int runPrefsCommand(const std::vector<std::string>& args) {
    const PrefsRequest request = parsePrefsRequest(args);
    const std::string& action = request.action;
    const bool writes = request.writes();
    const auto& folder = request.playerDataFolder;
    engine::Engine engine;
    engine.setPrefs(engine::KeyValueStore::open(folder / "prefs.sqlite3"));
    engine::KeyValueStore& store = engine.prefs();
    // Only writing needs a store that lasts. The reading actions go on with whatever was opened.
    if (writes && !store.isPersistent()) {
        std::cerr << "stick-legion prefs: cannot save: " << store.problem() << '\n';
        return kExitFailure;
    }
    GameMgr& manager = GameMgr::Instance();
    manager.startGameMgr();

    if (action == "dump") {
        printDump(manager, store);
    } else if (action == "get") {
        printValue(manager, store, request.key);
    } else if (action == "get-raw") {
        printRaw(store, request.key);
    } else {
        if (action == "set") {
            writeValue(manager, store, request.key, request.value);
        } else {
            writeRaw(store, request.key, request.value);
        }
        // A write counts as done only when the flush succeeds, so a value that did not reach the
        // file gives a failing exit status.
        if (!store.flush()) {
            std::cerr << "stick-legion prefs: the value was not saved: " << store.problem() << '\n';
            return kExitFailure;
        }
    }
    engine.quit();
    return kExitOk;
}

}  // namespace app
