#pragma once
// A save read the way the game reads it (enciphered values deciphered), for comparing a save
// before and after a battle or a step of play, and writing prepared progress into a store.

#include <map>
#include <optional>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace reliability {

// Key -> value as text: plain ints and texts as stored, enciphered values deciphered (a value that
// does not decipher reads as "<undecipherable>").
using SaveSnapshot = std::map<std::string, std::string>;

SaveSnapshot snapshotOf(const engine::KeyValueStore& store);

// The coin or gem balance as the game reads it (0 when absent or damaged).
int storedBalance(const engine::KeyValueStore& store, const std::string& key);

// Writes the value in the key's form (enciphered where the game enciphers it); not flushed.
void storeValue(engine::KeyValueStore& store, const std::string& key, const std::string& value);

// The keys whose values differ, with "before -> after" (absent shown as "(absent)").
std::map<std::string, std::string> changesBetween(const SaveSnapshot& before, const SaveSnapshot& after);

}  // namespace reliability
