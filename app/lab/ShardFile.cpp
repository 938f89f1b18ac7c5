/*
 * Turns the result of one shard of a simulation into a line of JSON and back. shardText() writes
 * the shard's place, its battle arguments and its outcomes; parseShard() reads the same keys and
 * reports unusable text as a ShardFileError. Both sides share the format string, and reportValue()
 * and reportOf() must name the same fields.
 */
#include "app/lab/ShardFile.h"

#include "app/Json.h"

namespace app {

namespace {

// parseShard() compares this whole string, so changing it makes files written before unreadable.
constexpr const char* kFormat = "stick-legion simulate shard 1";

Json reportValue(const BattleReport& report) {
    return Json{{"finished", report.finished},
                {"won", report.won},
                {"gameTime", report.gameTime},
                {"playerUnitsInit", report.playerUnitsInit},
                {"playerUnitsLeft", report.playerUnitsLeft},
                {"enemyUnitsLeft", report.enemyUnitsLeft},
                {"stars", report.stars},
                {"gameCoins", report.gameCoins},
                {"frames", report.frames}};
}

// Each key is required: at() throws on a missing one and get() on a type that cannot be converted,
// and parseShard() turns both into its own error.
BattleReport reportOf(const Json& value) {
    BattleReport report;
    report.finished = value.at("finished").get<bool>();
    report.won = value.at("won").get<bool>();
    report.gameTime = value.at("gameTime").get<float>();
    report.playerUnitsInit = value.at("playerUnitsInit").get<int>();
    report.playerUnitsLeft = value.at("playerUnitsLeft").get<int>();
    report.enemyUnitsLeft = value.at("enemyUnitsLeft").get<int>();
    report.stars = value.at("stars").get<int>();
    report.gameCoins = value.at("gameCoins").get<int>();
    report.frames = value.at("frames").get<std::int64_t>();
    return report;
}

}  // namespace

std::string shardText(const ShardResult& shard) {
    Json outcomes = Json::array();
    for (const FarmOutcome& outcome : shard.outcomes) {
        // An outcome is stored under one of two keys, and the key itself carries the ok flag.
        outcomes.push_back(outcome.ok ? Json{{"report", reportValue(outcome.report)}}
                                      : Json{{"problem", outcome.problem}});
    }
    const Json file{{"format", kFormat},    {"arguments", shard.battleArguments},
                    {"shard", shard.index}, {"of", shard.count},
                    {"first", shard.first}, {"outcomes", std::move(outcomes)}};
    // Compact, on one line. A problem's text may hold bytes that are not valid UTF-8; these are
    // replaced, where the default handling would throw and lose the whole shard.
    return file.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

ShardResult parseShard(const std::string& text) {
    try {
        const Json file = Json::parse(text);
        // Checked before the other fields, so other JSON with a "format" gets the plain message
        // rather than a complaint about a missing key.
        if (file.at("format") != kFormat) throw ShardFileError("not a shard of stick-legion simulate");
        ShardResult shard;
        shard.battleArguments = file.at("arguments").get<std::vector<std::string>>();
        shard.index = file.at("shard").get<int>();
        shard.count = file.at("of").get<int>();
        shard.first = file.at("first").get<std::size_t>();
        for (const Json& item : file.at("outcomes")) {
            FarmOutcome outcome;
            // When "report" is there the outcome is ok and a "problem" beside it is not read; with
            // neither key, at() below throws.
            outcome.ok = item.contains("report");
            if (outcome.ok) {
                outcome.report = reportOf(item.at("report"));
            } else {
                outcome.problem = item.at("problem").get<std::string>();
            }
            shard.outcomes.push_back(std::move(outcome));
        }
        return shard;
    } catch (const Json::exception& error) {
        throw ShardFileError(std::string("not a shard of stick-legion simulate (") + error.what() + ")");
    }
}

}  // namespace app
