/*
 * Turns the words of a simulate command line into a SimulatePlan, or throws a UsageError that says
 * what is wrong. parseSimulatePlan first takes out the options that may be repeated, passes the
 * remaining words to parseArgs, reads each value with its own parser and then builds one grid
 * point for every stage and combination of sweep values. Each point goes through the battle
 * command's own parser, so a bad set-up is found before anything is fought. The order of the
 * points, stages outermost and the last sweep fastest, fixes the battle numbers that shards,
 * reports and charts share. The describing functions turn parts of a plan back into text for
 * messages and for that parser.
 */
#include "app/lab/SimulatePlan.h"

#include <algorithm>
#include <limits>
#include <set>
#include <thread>
#include <tuple>

#include "app/CommandLine.h"
#include "state/Constants.h"
#include "state/Cryptography.h"
#include "state/GameMgr.h"

namespace app {

namespace {

using com::FarrowTK::UnitStat;

// Upper bounds passed to parseInteger; all three fit an int, so casting the results loses nothing.
constexpr int kMaxRuns = 1'000'000;
constexpr int kMaxJobs = 1024;
constexpr int kMaxShards = 1'000'000;

// Appends the item, with the separator when the list is not empty.
void joinTo(std::string& list, const char* separator, const std::string& item) {
    if (!list.empty()) list += separator;
    list += item;
}

std::string kindList(const std::array<const char*, 5>& kinds) {
    std::string list;
    for (const char* kind : kinds) joinTo(list, " ", kind);
    return list;
}

// The match is exact, case included. The index returned serves kSoldierKinds, the army counts and
// kUnitStems alike, so those must keep the same order.
std::size_t soldierKindIndex(const std::string& option, const std::string& word) {
    for (std::size_t i = 0; i < kSoldierKinds.size(); ++i) {
        if (word == kSoldierKinds[i]) return i;
    }
    throw UsageError(option + ": unknown soldier kind \"" + word + "\" (kinds: " + kindList(kSoldierKinds) + ")");
}

// Cuts at every comma and keeps empty pieces: "a,,b" gives "a", "" and "b". A stray comma thus
// reaches parseArmy or parseLevels as an empty item, which both refuse.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The <= lets the loop run once for an empty text and once more after a trailing comma. For
    // the last item min() turns npos into the text's length, so start becomes size() + 1 and the
    // loop ends.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

// "KIND=N,..." of soldier kinds, each at most once, counts 0..50.
std::array<int, 5> parseArmy(const std::string& text) {
    // Caught here because splitList would return one empty item, and the message would then
    // complain about "".
    if (text.empty()) throw UsageError("--army needs KIND=N,... (kinds: " + kindList(kSoldierKinds) + ")");
    // Kinds that are not named keep a count of 0.
    std::array<int, 5> counts{};
    std::array<bool, 5> seen{};
    for (const std::string& item : splitList(text)) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            throw UsageError("--army: \"" + item + "\" is not KIND=N (kinds: " + kindList(kSoldierKinds) + ")");
        }
        const std::string kind = item.substr(0, eq);
        const std::size_t index = soldierKindIndex("--army", kind);
        if (seen[index]) throw UsageError("--army: " + kind + " is given twice");
        seen[index] = true;
        counts[index] = static_cast<int>(
            parseInteger(item.substr(eq + 1), "--army count of " + kind, 0, com::FarrowTK::Constants::MAX_UNITS));
    }
    return counts;
}

// One stat of one soldier kind; kind is an index as soldierKindIndex returns it.
struct StatName {
    std::size_t kind;
    UnitStat stat;
};

// "KIND.STAT" of a stat the kind has.
StatName parseStatName(const std::string& option, const std::string& text) {
    // Cuts at the first dot, so anything after a second one becomes part of the stat word and
    // fails the lookup.
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos)
        throw UsageError(option + ": \"" + text + "\" is not KIND.STAT (for example foot.ATTACK)");
    const std::size_t kind = soldierKindIndex(option, text.substr(0, dot));
    const std::string statWord = text.substr(dot + 1);
    const auto stat = com::FarrowTK::statFromText(statWord);
    const auto stem = com::FarrowTK::kUnitStems[kind];
    // Gathered before the check so that the message can list what this kind does have.
    std::string stats;
    for (const UnitStat s : com::FarrowTK::kUnitStats) {
        if (com::FarrowTK::hasStat(stem, s)) joinTo(stats, " ", std::string(com::FarrowTK::statText(s)));
    }
    // Refuses both an unknown word and a real stat that this kind lacks. The test for an empty
    // stat has to come first, since the second half dereferences it.
    if (!stat || !com::FarrowTK::hasStat(stem, *stat)) {
        throw UsageError(option + ": " + kSoldierKinds[kind] + " has no stat \"" + statWord +
                         "\" (its stats: " + stats + ")");
    }
    return {kind, *stat};
}

int maxLevel(std::size_t kind) { return com::FarrowTK::maxTechLevel(com::FarrowTK::kUnitStems[kind]); }

// Levels start at 1 and end at the kind's own maximum. --levels and both ends of a --sweep come
// through here, so they obey the same limits.
int parseLevel(const std::string& option, const StatName& name, const std::string& text) {
    return static_cast<int>(
        parseInteger(text, option + " level of " + levelName(name.kind, name.stat), 1, maxLevel(name.kind)));
}

std::vector<LevelSetting> parseLevels(const std::string& text) {
    if (text.empty()) throw UsageError("--levels needs KIND.STAT=L,... (for example foot.ATTACK=2)");
    std::vector<LevelSetting> levels;
    for (const std::string& item : splitList(text)) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            throw UsageError("--levels: \"" + item + "\" is not KIND.STAT=L (for example foot.ATTACK=2)");
        const StatName name = parseStatName("--levels", item.substr(0, eq));
        // A stat set twice is refused, even with equal levels, so neither setting silently wins.
        for (const LevelSetting& earlier : levels) {
            if (earlier.kind == name.kind && earlier.stat == name.stat) {
                throw UsageError("--levels: " + levelName(name.kind, name.stat) + " is given twice");
            }
        }
        levels.push_back({name.kind, name.stat, parseLevel("--levels", name, item.substr(eq + 1))});
    }
    return levels;
}

Sweep parseSweep(const std::string& text) {
    const std::size_t eq = text.find('=');
    // Looks for the dots only after the equals sign. In "foot=5..20" eq is 4 and dots is 6, so
    // from becomes "5" and to becomes "20". Without an equals sign the search starts at 0, but the
    // next test refuses the text anyway.
    const std::size_t dots = text.find("..", eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || dots == std::string::npos) {
        throw UsageError("--sweep: \"" + text + "\" is not KIND=A..B or KIND.STAT=A..B (for example foot=5..20)");
    }
    const std::string name = text.substr(0, eq);
    const std::string from = text.substr(eq + 1, dots - eq - 1);
    const std::string to = text.substr(dots + 2);
    Sweep sweep;
    // A dot in the name is what tells a level sweep from a count sweep.
    if (name.find('.') != std::string::npos) {
        const StatName stat = parseStatName("--sweep", name);
        sweep.axis = Sweep::Axis::Level;
        sweep.kind = stat.kind;
        sweep.stat = stat.stat;
        sweep.from = parseLevel("--sweep", stat, from);
        sweep.to = parseLevel("--sweep", stat, to);
    } else {
        // A count may start at 0, unlike a level; checkedSetup deals with an army that ends up
        // empty.
        sweep.axis = Sweep::Axis::Count;
        sweep.kind = soldierKindIndex("--sweep", name);
        const int max = com::FarrowTK::Constants::MAX_UNITS;
        sweep.from = static_cast<int>(parseInteger(from, "--sweep start of " + name, 0, max));
        sweep.to = static_cast<int>(parseInteger(to, "--sweep end of " + name, 0, max));
    }
    // Equal ends are allowed and give one value. A backwards range would make sweepCombinations
    // return nothing and leave a plan without points, while describePlan reads the first one.
    if (sweep.from > sweep.to) throw UsageError("--sweep: the range " + text.substr(eq + 1) + " runs backwards");
    return sweep;
}

// The enciphered store entries of the levels, as the upgrade screen saves them.
std::vector<std::pair<std::string, std::string>> storedLevels(const std::vector<LevelSetting>& levels) {
    // Each level is written as decimal text and enciphered, under the key levelKey gives for its
    // kind and stat. runPlannedBattle puts the pairs into the store as they are, so this work is
    // done once a grid point and not once a battle.
    const com::FarrowTK::Cryptography crypto(com::FarrowTK::cipherKey());
    std::vector<std::pair<std::string, std::string>> entries;
    for (const LevelSetting& setting : levels) {
        const auto key = com::FarrowTK::levelKey(com::FarrowTK::kUnitStems[setting.kind], setting.stat);
        entries.emplace_back(std::string(key), crypto.Encrypt<std::string>(std::to_string(setting.level)));
    }
    return entries;
}

// The battle's own checks on one grid point, so that every battle the plan fights is one
// `stick-legion battle` accepts.
BattleSetup checkedSetup(const std::string& stage, const std::array<int, 5>& army,
                         const std::optional<std::string>& zombies, bool tonberry) {
    // The seed is only there for the parse; runPlannedBattle replaces it in its own copy.
    std::vector<std::string> args{"--stage", stage, "--seed", "0"};
    // describeCounts leaves out zeros, so an army of zeros would make an empty value. The option
    // is dropped instead, and parseBattleSetup decides whether the stage accepts that.
    if (std::any_of(army.begin(), army.end(), [](int n) { return n > 0; })) {
        args.insert(args.end(), {"--army", describeCounts(army, kSoldierKinds)});
    }
    if (zombies) args.insert(args.end(), {"--zombies", *zombies});
    if (tonberry) args.push_back("--tonberry");
    return parseBattleSetup(args);
}

// Every "OPTION VALUE" (or OPTION=VALUE) of an option that may be given more than once, in order;
// the other words are left in `rest` for parseArgs.
std::vector<std::string> takeRepeated(const std::string& option, const std::vector<std::string>& args,
                                      std::vector<std::string>& rest) {
    std::vector<std::string> values;
    // The remaining words are gathered here and moved into rest only at the end, because args and
    // rest may be the same vector, as in the --sweep call of parseSimulatePlan. Writing to rest
    // inside the loop would change the list being read.
    std::vector<std::string> others;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--" ends the options: it and everything behind it are kept as they are, even a word
        // that looks like the option.
        if (args[i] == "--") {
            others.insert(others.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (args[i] == option) {
            if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
            // The next word is the value whatever it looks like, even when it begins with dashes.
            values.push_back(args[++i]);
        } else if (args[i].rfind(option + "=", 0) == 0) {
            // rfind from position 0 tests only whether the word begins with the option and "=". An
            // empty value, as in "--stage=", is passed on as such.
            values.push_back(args[i].substr(option.size() + 1));
        } else {
            others.push_back(args[i]);
        }
    }
    rest = std::move(others);
    return values;
}

// The words of the command line without the options that only say how this run fights its
// battles (and not which battles they are).
std::vector<std::string> battleArgumentsOf(const std::vector<std::string>& args) {
    // The result goes into the shard files, where runMerge compares it word by word, so shards of
    // one run may differ in these options and in no others. "--runs 100 --jobs 4 --shard 2/8 --out
    // a" leaves "--runs 100". The comparison is of spelling, so "--seed 5" and "--seed=5" count as
    // different runs. A new option that does not change the battles has to be added here.
    const std::set<std::string> howOptions = {"--jobs", "--shard", "--out", "--csv", "--chart"};
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--") {
            kept.insert(kept.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (word == "--quiet" || word == "--dry-run") continue;
        if (howOptions.count(word)) {
            // Skips the option's value as well; otherwise it would stay behind as a loose word.
            ++i;
            continue;
        }
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos && howOptions.count(word.substr(0, eq))) continue;
        kept.push_back(word);
    }
    return kept;
}

// "K/N" with 1 <= K <= N.
std::pair<int, int> parseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) throw UsageError("--shard: \"" + text + "\" is not K/N (for example 3/8)");
    // The count is read first because it is the upper bound of the index: 8/8 passes, while 0/8
    // and 9/8 are refused.
    const int count = static_cast<int>(parseInteger(text.substr(slash + 1), "--shard count N", 1, kMaxShards));
    const int index = static_cast<int>(
        parseInteger(text.substr(0, slash), "--shard index K (of " + std::to_string(count) + ")", 1, count));
    return {index, count};
}

// Two sweeps may not change the same thing.
void checkSweepsDiffer(const std::vector<Sweep>& sweeps) {
    if (sweeps.size() > 2)
        throw UsageError("--sweep is given " + std::to_string(sweeps.size()) + " times (at most two)");
    // The name holds the kind, and for a level sweep the stat too, so foot may be swept together
    // with foot.ATTACK but not with itself.
    if (sweeps.size() == 2 && sweeps[0].name() == sweeps[1].name() && sweeps[0].axis == sweeps[1].axis) {
        throw UsageError("--sweep " + sweeps[0].name() + " is given twice");
    }
}

// Every combination of the sweeps' values, the first sweep's changing slowest.
std::vector<std::vector<int>> sweepCombinations(const std::vector<Sweep>& sweeps) {
    // Starts from a single empty combination, so no sweeps still gives one point for each stage.
    // Each sweep then extends every combination so far: 1..2 followed by 5..7 gives 1 5, 1 6, 1 7,
    // 2 5, 2 6, 2 7. heatMapOf computes its positions from this order.
    std::vector<std::vector<int>> combinations{{}};
    for (const Sweep& sweep : sweeps) {
        std::vector<std::vector<int>> longer;
        for (const auto& start : combinations) {
            for (int v = sweep.from; v <= sweep.to; ++v) {
                longer.push_back(start);
                longer.back().push_back(v);
            }
        }
        combinations = std::move(longer);
    }
    return combinations;
}

// values[i] belongs to sweeps[i], so both must have the same length; without sweeps the text is
// empty, which describeBattle tests for.
std::string describeSweepValues(const std::vector<Sweep>& sweeps, const std::vector<int>& values) {
    std::string text;
    for (std::size_t i = 0; i < sweeps.size(); ++i) {
        joinTo(text, " ", sweeps[i].name() + "=" + std::to_string(values[i]));
    }
    return text;
}

}  // namespace

const char* const kSimulateUsage =
    "usage: stick-legion simulate --stage ID [--stage ID ...] --army KIND=N,... [--zombies KIND=N,...] [--tonberry]\n"
    "         [--levels KIND.STAT=L,...] --runs N [--seed S] [--jobs J] [--csv FILE] [--chart FILE.svg]\n"
    "         [--sweep KIND=A..B | --sweep KIND.STAT=A..B] [a second --sweep] [--quiet] [--dry-run]\n"
    "         [--shard K/N --out FILE]\n"
    "       stick-legion simulate --merge FILE... [--csv FILE] [--chart FILE.svg]";

std::string levelName(std::size_t kind, UnitStat stat) {
    return std::string(kSoldierKinds[kind]) + "." + std::string(com::FarrowTK::statText(stat));
}

std::string describeLevels(const std::vector<LevelSetting>& levels) {
    std::string text;
    for (const LevelSetting& setting : levels) {
        joinTo(text, ",", levelName(setting.kind, setting.stat) + "=" + std::to_string(setting.level));
    }
    return text.empty() ? "none" : text;
}

// Writes the KIND=N,... form that --army takes, which checkedSetup relies on. Counts of 0 are left
// out, so all zeros give an empty text.
std::string describeCounts(const std::array<int, 5>& counts, const std::array<const char*, 5>& kinds) {
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0) joinTo(text, ",", std::string(kinds[i]) + "=" + std::to_string(counts[i]));
    }
    return text;
}

// Gives the same spelling that --sweep takes before its equals sign.
std::string Sweep::name() const {
    if (axis == Axis::Level) return levelName(kind, stat);
    return axis == Axis::Count ? kSoldierKinds[kind] : "";
}

BattleRange SimulatePlan::range() const {
    // A shardCount of 0 means the run is not sharded and fights everything.
    if (shardCount == 0) return {0, battleCount()};
    return shardRange(battleCount(), shardIndex, shardCount);
}

std::string SimulatePlan::describeBattle(std::size_t battle) const {
    const GridPoint& point = pointOf(battle);
    const std::string values = describeSweepValues(sweeps, point.sweepValues);
    return point.setup.stage + " seed " + std::to_string(seedOf(battle)) + (values.empty() ? "" : " " + values);
}

// Index counts from 1 and count must not be 0. Each slice ends where the next begins, so together
// they cover the total without gaps or overlaps, and their sizes differ by at most one: 10 battles
// in 3 shards give 3, 3 and 4. With more shards than battles some slices are empty.
BattleRange shardRange(std::size_t total, int index, int count) {
    const auto n = static_cast<std::size_t>(count);
    const auto k = static_cast<std::size_t>(index);
    // Multiplies before dividing, as dividing first would drop the remainder. With at most
    // kMaxShards shards, a 64-bit size_t holds the product for totals up to about 18 million
    // million.
    const std::size_t first = total * (k - 1) / n;
    return {first, total * k / n - first};
}

int defaultJobs() {
    // hardware_concurrency() may return 0 when the number is not known; the clamp makes that one
    // job.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxJobs)));
}

SimulatePlan parseSimulatePlan(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    SimulatePlan plan;
    // The repeatable options come out before parseArgs sees the words, since its lists below do
    // not name them.
    plan.stages = takeRepeated("--stage", args, rest);
    const std::vector<std::string> sweeps = takeRepeated("--sweep", rest, rest);
    const ParsedArgs parsed = parseArgs(
        rest, {"--army", "--zombies", "--levels", "--runs", "--seed", "--jobs", "--csv", "--chart", "--shard", "--out"},
        {"--tonberry", "--quiet", "--dry-run"});
    if (!parsed.positional.empty())
        throw UsageError("unexpected argument \"" + parsed.positional[0] + "\"\n" + kSimulateUsage);
    if (plan.stages.empty()) throw UsageError(std::string("simulate needs --stage ID\n") + kSimulateUsage);
    const auto runs = parsed.value("--runs");
    if (!runs) throw UsageError(std::string("simulate needs --runs N\n") + kSimulateUsage);
    for (std::size_t i = 0; i < plan.stages.size(); ++i) {
        // chartOf and heatMapOf pick the points of a stage by its name, so a stage given twice
        // would mix two sets of points.
        for (std::size_t j = 0; j < i; ++j) {
            if (plan.stages[i] == plan.stages[j]) throw UsageError("--stage " + plan.stages[i] + " is given twice");
        }
    }

    plan.runs = static_cast<int>(parseInteger(*runs, "--runs", 1, kMaxRuns));
    if (auto seed = parsed.value("--seed")) {
        // The highest first seed whose last seed still fits 32 bits: with --runs 10 it is
        // 4294967295 - 9 = 4294967286.
        const auto lastFirst = std::numeric_limits<std::uint32_t>::max() - static_cast<std::uint32_t>(plan.runs - 1);
        plan.firstSeed =
            static_cast<std::uint32_t>(parseInteger(*seed, "--seed (with --runs " + *runs + ")", 0, lastFirst));
    }
    plan.jobs = defaultJobs();
    if (auto jobs = parsed.value("--jobs")) plan.jobs = static_cast<int>(parseInteger(*jobs, "--jobs", 1, kMaxJobs));
    if (auto army = parsed.value("--army")) plan.army = parseArmy(*army);
    if (auto levels = parsed.value("--levels")) plan.levels = parseLevels(*levels);
    for (const std::string& sweep : sweeps) plan.sweeps.push_back(parseSweep(sweep));
    checkSweepsDiffer(plan.sweeps);
    if (auto csv = parsed.value("--csv")) plan.csv = *csv;
    if (auto chart = parsed.value("--chart")) plan.chart = *chart;
    if ((plan.csv && plan.csv->empty()) || (plan.chart && plan.chart->empty()))
        throw UsageError("--csv and --chart need a file name");
    plan.quiet = parsed.has("--quiet");
    plan.dryRun = parsed.has("--dry-run");
    // --shard and --out are accepted only together. The CSV file and the chart are refused here
    // because a shard holds only its part of the battles; runMerge writes them for the whole run.
    if (auto shard = parsed.value("--shard")) {
        std::tie(plan.shardIndex, plan.shardCount) = parseShard(*shard);
        const auto out = parsed.value("--out");
        if (!out || out->empty()) throw UsageError("--shard needs --out FILE, the file its battles are written to");
        if (plan.csv || plan.chart) throw UsageError("--csv and --chart of a sharded run go to simulate --merge");
        plan.shardFile = *out;
    } else if (parsed.has("--out")) {
        throw UsageError("--out is the file of a --shard");
    }
    // Taken from args and not from rest, which has already lost its stages and sweeps.
    plan.battleArguments = battleArgumentsOf(args);
    const bool tonberry = parsed.has("--tonberry");
    const auto zombies = parsed.value("--zombies");

    for (std::size_t s = 0; s < plan.stages.size(); ++s) {
        for (std::vector<int>& values : sweepCombinations(plan.sweeps)) {
            GridPoint point;
            point.stageIndex = s;
            // Army and levels are copied afresh for each point, so the values of one combination
            // do not carry over into the next.
            auto army = plan.army;
            point.levels = plan.levels;
            for (std::size_t i = 0; i < plan.sweeps.size(); ++i) {
                const Sweep& sweep = plan.sweeps[i];
                // The swept value replaces the count from --army: foot=10 with a sweep of
                // foot=5..7 fights 5, 6 and 7.
                if (sweep.axis == Sweep::Axis::Count) army[sweep.kind] = values[i];
                if (sweep.axis != Sweep::Axis::Level) continue;
                auto same = std::find_if(point.levels.begin(), point.levels.end(), [&](const LevelSetting& l) {
                    return l.kind == sweep.kind && l.stat == sweep.stat;
                });
                // A swept stat that --levels also sets has its level replaced. Adding a second
                // entry would leave two stored texts under one key.
                if (same == point.levels.end()) {
                    point.levels.push_back({sweep.kind, sweep.stat, values[i]});
                } else {
                    same->level = values[i];
                }
            }
            try {
                point.setup = checkedSetup(plan.stages[s], army, zombies, tonberry);
            } catch (const UsageError& error) {
                // Without sweeps there is no combination to name, so the error passes on
                // unchanged.
                if (values.empty()) throw;
                throw UsageError("at --sweep " + describeSweepValues(plan.sweeps, values) + ": " + error.what());
            }
            point.storedLevels = storedLevels(point.levels);
            // Moved only now, after the levels and the error message above have read the values.
            point.sweepValues = std::move(values);
            plan.points.push_back(std::move(point));
        }
    }
    return plan;
}

}  // namespace app
