/*
 * Turns a store into plain text keyed by name, so that saves can be compared, and writes values
 * back in the form their key calls for. Both directions ask valueFormOf() for the key's form and
 * share one cipher. Comparing works on snapshots alone and needs no store.
 */
#include "reliability/SaveSnapshot.h"

#include "engine/storage/KeyValueStore.h"
#include "state/Cryptography.h"
#include "state/GameMgr.h"
#include "state/SavedKeys.h"

namespace reliability {

namespace {

// Built on the first call and shared by the functions below.
const com::FarrowTK::Cryptography& cipher() {
    static const com::FarrowTK::Cryptography crypto(com::FarrowTK::cipherKey());
    return crypto;
}

}  // namespace

SaveSnapshot snapshotOf(const engine::KeyValueStore& store) {
    SaveSnapshot snapshot;
    for (const auto& entry : store.entries()) {
        using com::FarrowTK::ValueForm;
        const ValueForm form = com::FarrowTK::valueFormOf(entry.key);
        // The stored type is asked before the key's form: an int is shown as it is, even under a
        // key whose form is enciphered.
        if (const int* number = std::get_if<int>(&entry.value)) {
            snapshot[entry.key] = std::to_string(*number);
        } else if (form == ValueForm::PlainInt || form == ValueForm::PlainText) {
            snapshot[entry.key] = std::get<std::string>(entry.value);
        } else {
            const auto text = cipher().Decrypt<std::string>(std::get<std::string>(entry.value));
            snapshot[entry.key] = text ? *text : "<undecipherable>";
        }
    }
    return snapshot;
}

int storedBalance(const engine::KeyValueStore& store, const std::string& key) {
    const auto text = cipher().Decrypt<std::string>(store.getString(key));
    // A failed deciphering and a text that is no number both end as nullopt, hence 0.
    const auto number = text ? com::FarrowTK::parseStoredInt(*text) : std::nullopt;
    return number.value_or(0);
}

void storeValue(engine::KeyValueStore& store, const std::string& key, const std::string& value) {
    using com::FarrowTK::ValueForm;
    switch (com::FarrowTK::valueFormOf(key)) {
        // std::stoi throws when the text does not start with a number or exceeds an int.
        case ValueForm::PlainInt: store.setInt(key, std::stoi(value)); break;
        case ValueForm::PlainText: store.setString(key, value); break;
        case ValueForm::EncipheredInt:
        case ValueForm::EncipheredText: store.setString(key, cipher().Encrypt<std::string>(value)); break;
    }
}

std::map<std::string, std::string> changesBetween(const SaveSnapshot& before, const SaveSnapshot& after) {
    std::map<std::string, std::string> changes;
    const auto shown = [](const SaveSnapshot& save, const std::string& key) {
        const auto it = save.find(key);
        return it == save.end() ? std::string("(absent)") : it->second;
    };
    // This pass covers changed and removed keys, such as "3 -> 4" or "3 -> (absent)"; the next one
    // adds just the new keys.
    for (const auto& [key, value] : before) {
        if (shown(after, key) != value) changes[key] = value + " -> " + shown(after, key);
    }
    for (const auto& [key, value] : after) {
        if (!before.count(key)) changes[key] = "(absent) -> " + value;
    }
    return changes;
}

}  // namespace reliability
