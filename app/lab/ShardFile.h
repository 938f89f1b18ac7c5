#pragma once
// The file a `stick-legion simulate --shard K/N` run leaves: the arguments of the whole run, which
// slice it fought and what each of its battles gave, in JSON. `simulate --merge` reads the N of
// them back into the outcomes of the whole run.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/lab/BattleFarm.h"

namespace app {

struct ShardResult {
    std::vector<std::string> battleArguments;  // SimulatePlan::battleArguments of the whole run
    int index = 0;                             // K, from 1
    int count = 0;                             // N
    std::size_t first = 0;                     // the first battle of the slice
    std::vector<FarmOutcome> outcomes;         // battles first, first+1, ...
};

// A shard file that cannot be read, with what is wrong with it.
class ShardFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's text. Numbers are written so that they read back exactly (the battle time as the
// float it is), since the merged table must be the one a single run prints.
std::string shardText(const ShardResult& shard);
ShardResult parseShard(const std::string& text);

}  // namespace app
