/*
 * Carries out the simulate command, taking a SimulatePlan to a table, a CSV file and an SVG chart.
 * Results pass through one vector with a slot for each battle of the whole plan: fightBattles
 * fills the slots of this run's range, runMerge fills them from shard files, and reportBattles
 * reads them the same way in both cases. A slot left empty is a battle that was not fought. Output
 * files are tried with canWrite before any fighting, and the silent clips are made before the farm
 * starts. SIGINT is caught only while the farm runs, and reaches it through g_interrupted.
 */
#include "app/lab/SimulateCommand.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/lab/BattleFarm.h"
#include "app/lab/ShardFile.h"
#include "app/CommandLine.h"
#include "app/lab/ProgressLine.h"
#include "app/lab/SimulateReport.h"
#include "app/lab/SvgChart.h"
#include "content/SoundTemplates.h"
#include "engine/storage/KeyValueStore.h"

namespace app {

namespace {

// The stop flag handed to runBattleFarm. volatile sig_atomic_t is the type a signal handler may
// portably write.
volatile std::sig_atomic_t g_interrupted = 0;

// Appends the item, with the separator when the list is not empty.
void joinTo(std::string& list, const char* separator, const std::string& item) {
    if (!list.empty()) list += separator;
    list += item;
}

// Does no more than store the flag, because printing or allocating is not allowed in a signal
// handler; the messages come later from ordinary code.
void onInterrupt(int) { g_interrupted = 1; }

// SIGINT raises g_interrupted while it lives; no SA_RESTART, so a waiting poll() wakes at once.
class InterruptGuard {
public:
    // Clears the flag before the handler is installed: an earlier interrupt cannot stop this run,
    // and one that arrives right after sigaction() is not wiped out.
    InterruptGuard() {
        g_interrupted = 0;
        // The braces zero sa_flags too, and that is what leaves SA_RESTART off.
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
    }
    // Puts the former handling back, so a Ctrl-C while the report is written acts as it did before
    // the farm.
    ~InterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }
    // A copy would restore previous_ a second time, perhaps over a handler installed since.
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction previous_ {};
};

// Needs at least one grid point. The zombies and the Tonberry are read from the first point, which
// can speak for the rest because parseSimulatePlan gives every point the same ones. Army and
// levels are the plan's own, before a sweep replaces any of them.
std::string describePlan(const SimulatePlan& plan) {
    std::string stages;
    for (const std::string& stage : plan.stages) joinTo(stages, ", ", stage);
    const GridPoint& first = plan.points.front();
    std::string text = "stage " + stages + "; army " + describeCounts(plan.army, kSoldierKinds);
    if (first.setup.sandbox()) text += "; zombies " + describeCounts(first.setup.zombies, kZombieKinds);
    if (first.setup.tonberry) text += "; the Tonberry";
    text += "; levels " + describeLevels(plan.levels);
    std::string sweeps;
    for (const Sweep& sweep : plan.sweeps) {
        joinTo(sweeps, ", ", sweep.name() + " " + std::to_string(sweep.from) + ".." + std::to_string(sweep.to));
    }
    if (!sweeps.empty()) text += "; sweep " + sweeps;
    // Battle runs - 1 is the last of the first point, so its seed closes the range.
    text += "; seeds " + std::to_string(plan.firstSeed) + ".." +
            std::to_string(plan.seedOf(static_cast<std::size_t>(plan.runs) - 1));
    return text;
}

// The sweep foot=5..20 is labelled "number of foot soldiers"; a level sweep names the kind and its
// stat instead.
std::string axisLabel(const Sweep& sweep) {
    if (sweep.axis == Sweep::Axis::Count) return std::string("number of ") + kSoldierKinds[sweep.kind] + " soldiers";
    return std::string(kSoldierKinds[sweep.kind]) + " " + std::string(com::FarrowTK::statText(sweep.stat)) + " level";
}

std::string subtitleOf(const SimulatePlan& plan) {
    return describePlan(plan) + "; " + std::to_string(plan.runs) + " battles a point";
}

// With one sweep, draws a line for each stage over the swept values; with none, a single line over
// the stages as categories. Points without a finished battle are left out, so an interrupted run
// shows fewer points and not false zeros.
ChartSpec chartOf(const SimulatePlan& plan, const std::vector<PointSummary>& summaries) {
    ChartSpec spec;
    spec.subtitle = subtitleOf(plan);
    auto pointOf = [](const PointSummary& s, double x) {
        return ChartPoint{x, s.winRate(), s.winInterval.low, s.winInterval.high, s.meanStars};
    };
    if (!plan.sweeps.empty()) {
        spec.xLabel = axisLabel(plan.sweeps.front());
        spec.title = "Win rate and mean stars by " + spec.xLabel;
        for (const std::string& stage : plan.stages) {
            ChartLine line{stage, {}};
            for (const PointSummary& s : summaries) {
                if (s.stage == stage && s.battles > 0) line.points.push_back(pointOf(s, s.sweepValues.front()));
            }
            spec.lines.push_back(std::move(line));
        }
    } else {
        spec.xLabel = "stage";
        spec.title = "Win rate and mean stars by stage";
        ChartLine line;
        for (const PointSummary& s : summaries) {
            // The category is added even when the stage has no battles, and x is the index of the
            // category just added. The third stage therefore stands at 2 whether or not the second
            // has a point.
            spec.categories.push_back(s.stage);
            if (s.battles > 0) line.points.push_back(pointOf(s, static_cast<double>(spec.categories.size() - 1)));
        }
        spec.lines.push_back(std::move(line));
    }
    return spec;
}

// Two sweeps: a heat map of the win rate per stage, the first sweep across, the second upwards.
HeatMapSpec heatMapOf(const SimulatePlan& plan, const std::vector<PointSummary>& summaries) {
    HeatMapSpec spec;
    spec.title = "Win rate by " + axisLabel(plan.sweeps[0]) + " and " + axisLabel(plan.sweeps[1]);
    spec.subtitle = subtitleOf(plan);
    spec.xLabel = axisLabel(plan.sweeps[0]);
    spec.yLabel = axisLabel(plan.sweeps[1]);
    // Both ends are included, as in sweepCombinations, so columns times rows is the number of
    // points of a stage: 5..7 gives three columns.
    for (int v = plan.sweeps[0].from; v <= plan.sweeps[0].to; ++v) spec.columns.push_back(v);
    for (int v = plan.sweeps[1].from; v <= plan.sweeps[1].to; ++v) spec.rows.push_back(v);
    for (const std::string& stage : plan.stages) {
        std::vector<const PointSummary*> points;  // the first sweep's values outside, the second's inside
        for (const PointSummary& s : summaries) {
            if (s.stage == stage) points.push_back(&s);
        }
        HeatMapPanel panel{stage, {}};
        for (std::size_t row = 0; row < spec.rows.size(); ++row) {
            for (std::size_t column = 0; column < spec.columns.size(); ++column) {
                // Within a stage the second sweep changes fastest, so each column is a run of
                // rows.size() neighbouring points. With 3 columns and 4 rows, column 2 of row 1 is
                // points[2 * 4 + 1], the tenth. This needs a summary for every point of the plan,
                // in plan order.
                const PointSummary& s = *points[column * spec.rows.size() + row];
                // A point with no battles gives an empty cell, which is not the same as a win rate
                // of 0.
                panel.cells.push_back(s.battles > 0 ? std::optional<double>(s.winRate()) : std::nullopt);
            }
        }
        spec.panels.push_back(std::move(panel));
    }
    return spec;
}

// checkSweepsDiffer allows at most two sweeps, so chartOf is left with none or one.
std::string chartSvg(const SimulatePlan& plan, const std::vector<PointSummary>& summaries) {
    if (plan.sweeps.size() == 2) return renderHeatMapSvg(heatMapOf(plan, summaries));
    return renderChartSvg(chartOf(plan, summaries));
}

bool writeFile(const std::filesystem::path& file, const std::string& content, const char* what) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    // Closed before the test, because buffered text may fail to reach the disk only at this last
    // flush.
    out.close();
    if (!out) {
        std::cerr << "stick-legion simulate: cannot write the " << what << " " << file.string() << '\n';
        return false;
    }
    return true;
}

// A file that cannot be written is found before the battles, not after them.
bool canWrite(const std::optional<std::filesystem::path>& file, const char* what) {
    // An option that was not given counts as writable. Append mode creates a missing file but
    // keeps the content of an existing one, so a shard run that is interrupted leaves an earlier
    // file as it was.
    if (!file || std::ofstream(*file, std::ios::binary | std::ios::app)) return true;
    std::cerr << "stick-legion simulate: cannot write the " << what << " " << file->string() << '\n';
    return false;
}

// The battle of every index of the plan, when it has been fought.
using Outcomes = std::vector<std::optional<FarmOutcome>>;

// Fights the battles of the plan's range on worker processes, into `outcomes`; false when a
// Ctrl-C stopped them.
bool fightBattles(const SimulatePlan& plan, Outcomes& outcomes, std::size_t& finished) {
    // The farm counts battles from 0 within the range, and both callbacks add range.first to get
    // the plan's index: in a slice that starts at 250, farm battle 3 is battle 253. The vector
    // must already have a slot for every battle of the plan, since nothing grows it here.
    const BattleRange range = plan.range();
    ProgressLine progress(range.count, !plan.quiet, std::cerr,
                          std::to_string(plan.jobs) + (plan.jobs == 1 ? " job" : " jobs"));
    bool complete = false;
    {
        // The inner block ends the guard together with the farm, before the progress line is
        // finished.
        const InterruptGuard guard;
        FarmCallbacks callbacks;
        callbacks.battle = [&](std::size_t i) { return runPlannedBattle(plan, range.first + i); };
        callbacks.done = [&](std::size_t i, const FarmOutcome& outcome) {
            outcomes[range.first + i] = outcome;
            ++finished;
            progress.update(finished);
        };
        callbacks.tick = [&] { progress.update(finished); };
        complete = runBattleFarm(range.count, plan.jobs, callbacks, g_interrupted);
    }
    progress.finish(finished);
    return complete;
}

// The table on standard output, the CSV and the chart of the battles fought, and the problems of
// those that failed. They depend on the battles alone: the same whether one job, many or the
// shards of a cluster fought them.
int reportBattles(const SimulatePlan& plan, const Outcomes& outcomes, bool complete, std::size_t finished) {
    // Walks the slots in plan order and not in the order the battles ended, which keeps the CSV
    // rows and the problems in the same order however many jobs ran.
    const std::size_t runs = static_cast<std::size_t>(plan.runs);
    std::vector<PointSummary> summaries;
    std::string csv = csvHeader(plan.sweeps.size()) + "\n";
    std::vector<std::string> problems;
    for (std::size_t p = 0; p < plan.points.size(); ++p) {
        const GridPoint& point = plan.points[p];
        std::vector<BattleReport> reports;
        // Point p owns the slots from p * runs up to, but not including, (p + 1) * runs: with 100
        // runs, point 2 owns 200 to 299.
        for (std::size_t i = p * runs; i < (p + 1) * runs; ++i) {
            if (!outcomes[i]) continue;
            const FarmOutcome& outcome = *outcomes[i];
            // A battle that failed or ran out of frames becomes a problem and enters neither the
            // CSV nor the summary, so the rates are taken over battles that ended.
            if (!outcome.ok) {
                problems.push_back(plan.describeBattle(i) + ": " + outcome.problem);
            } else if (!outcome.report.finished) {
                // Frames become minutes at 60 frames a second: a budget of 36000 would print as
                // 10.
                problems.push_back(plan.describeBattle(i) + ": did not end within " +
                                   std::to_string(kBattleFrameBudget / (60 * 60)) + " minutes of game time");
            } else {
                reports.push_back(outcome.report);
                // The battles of a point share its setup, which was parsed with seed 0, so the
                // real seed goes into a copy.
                BattleSetup setup = point.setup;
                setup.seed = plan.seedOf(i);
                csv += csvRow(setup, point.sweepValues, outcome.report) + "\n";
            }
        }
        // Added even when no battle ended, because heatMapOf finds its cells by position.
        summaries.push_back(summarise(point.setup.stage, point.sweepValues, reports));
    }

    std::cout << describePlan(plan) << '\n';
    if (!complete) {
        std::cout << "interrupted: " << finished << " of " << plan.battleCount()
                  << " battles finished; the table counts those alone\n";
    }
    std::vector<std::string> sweepNames;
    for (const Sweep& sweep : plan.sweeps) sweepNames.push_back(sweep.name());
    // Flushed so that the table is out before the problems follow on standard error.
    std::cout << summaryTable(summaries, sweepNames) << std::flush;

    bool written = true;
    if (plan.csv) written = writeFile(*plan.csv, csv, "CSV file") && written;
    // The call stands to the left of && so that the chart is still written after the CSV file has
    // failed.
    if (plan.chart) written = writeFile(*plan.chart, chartSvg(plan, summaries), "chart") && written;
    for (const std::string& problem : problems) std::cerr << "stick-legion simulate: " << problem << '\n';

    // An interrupt takes precedence over problems and failed writes in the exit status.
    if (!complete) return kExitInterrupted;
    return problems.empty() && written ? kExitOk : kExitFailure;
}

// --shard K/N: the slice's battles into the shard file, no table.
int writeShard(const SimulatePlan& plan, const Outcomes& outcomes, bool complete) {
    // A partial slice is refused because the loop below reads every slot of the range, and because
    // runMerge accepts a shard only with its full number of outcomes.
    if (!complete) {
        std::cerr << "stick-legion simulate: interrupted; shard " << plan.shardIndex << "/" << plan.shardCount
                  << " is not written\n";
        return kExitInterrupted;
    }
    const BattleRange range = plan.range();
    ShardResult shard{plan.battleArguments, plan.shardIndex, plan.shardCount, range.first, {}};
    for (std::size_t i = range.first; i < range.first + range.count; ++i) shard.outcomes.push_back(*outcomes[i]);
    return writeFile(*plan.shardFile, shardText(shard), "shard file") ? kExitOk : kExitFailure;
}

// Failing to open is thrown as a ShardFileError, so runMerge reports it with the file's name just
// as it does a text that does not parse.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ShardFileError("cannot read it");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `simulate --merge FILE... [--csv FILE] [--chart FILE.svg]`: the table, CSV and chart of the
// whole run from its N shard files, each given once.
int runMerge(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parseArgs(args, {"--csv", "--chart"}, {"--merge"});
    if (parsed.positional.empty()) throw UsageError(std::string("--merge needs the shard files\n") + kSimulateUsage);
    std::vector<ShardResult> shards;
    for (const std::string& file : parsed.positional) {
        try {
            shards.push_back(parseShard(readFile(file)));
        } catch (const ShardFileError& error) {
            std::cerr << "stick-legion simulate: " << file << ": " << error.what() << '\n';
            return kExitFailure;
        }
    }
    // Rebuilds the plan from the words stored in the first shard. They hold no --csv or --chart,
    // since battleArgumentsOf drops those, so the ones given to the merge are added here before
    // parsing.
    std::vector<std::string> planArgs = shards.front().battleArguments;
    for (const auto& [option, what] : {std::pair{"--csv", "CSV file"}, std::pair{"--chart", "chart"}}) {
        if (auto file = parsed.value(option)) planArgs.insert(planArgs.end(), {option, *file});
    }
    SimulatePlan plan = parseSimulatePlan(planArgs);
    if (!canWrite(plan.csv, "CSV file") || !canWrite(plan.chart, "chart")) return kExitFailure;

    const int count = shards.front().count;
    Outcomes outcomes(plan.battleCount());
    // One slot more than there are shards, because shards are numbered from 1.
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
    for (std::size_t f = 0; f < shards.size(); ++f) {
        const ShardResult& shard = shards[f];
        const std::string name = parsed.positional[f];
        const BattleRange range = shardRange(plan.battleCount(), shard.index, count);
        std::string fault;
        // The order of the checks matters: the first makes sure the shard belongs to the same run,
        // and the second bounds the index before seen is read with it. Of 1000 battles in 3
        // shards, shard 2 must start at 333 and hold 333 outcomes.
        if (shard.battleArguments != shards.front().battleArguments || shard.count != count) {
            fault = "is a shard of another run than " + parsed.positional.front();
        } else if (shard.index < 1 || shard.index > count || shard.first != range.first ||
                   shard.outcomes.size() != range.count) {
            fault = "does not hold the battles of shard " + std::to_string(shard.index) + "/" + std::to_string(count);
        } else if (seen[static_cast<std::size_t>(shard.index)]) {
            fault = "repeats shard " + std::to_string(shard.index) + "/" + std::to_string(count);
        }
        if (!fault.empty()) {
            std::cerr << "stick-legion simulate: " << name << " " << fault << '\n';
            return kExitFailure;
        }
        seen[static_cast<std::size_t>(shard.index)] = true;
        // Different shards cover ranges that do not overlap, so no slot is written twice.
        for (std::size_t i = 0; i < range.count; ++i) outcomes[range.first + i] = shard.outcomes[i];
    }
    std::string missing;
    // Collects all the absent shards into one message, such as "2/8, 5/8". Once none is absent the
    // ranges together cover the whole plan, which is why the report below is told that it is
    // complete.
    for (int k = 1; k <= count; ++k) {
        if (!seen[static_cast<std::size_t>(k)]) joinTo(missing, ", ", std::to_string(k) + "/" + std::to_string(count));
    }
    if (!missing.empty()) {
        std::cerr << "stick-legion simulate: the merge lacks shard " << missing << '\n';
        return kExitFailure;
    }
    return reportBattles(plan, outcomes, true, plan.battleCount());
}

}  // namespace

// The result rests on the plan and the index alone, whichever process runs it. The store is new
// for each battle, so nothing saved in one is seen by the next, and it must be filled before
// runBattle takes it over. The level texts are already enciphered by storedLevels.
BattleReport runPlannedBattle(const SimulatePlan& plan, std::size_t index) {
    const GridPoint& point = plan.pointOf(index);
    BattleSetup setup = point.setup;
    setup.seed = plan.seedOf(index);
    auto store = engine::KeyValueStore::openInMemory();
    for (const auto& [key, text] : point.storedLevels) store->setString(key, text);
    return runBattle(setup, std::move(store));
}

// Looks for --merge first, because a merge takes shard files as plain words and parseSimulatePlan
// refuses those.
int runSimulateCommand(const std::vector<std::string>& args) {
    if (std::find(args.begin(), args.end(), "--merge") != args.end()) return runMerge(args);
    const SimulatePlan plan = parseSimulatePlan(args);
    // Returns before canWrite, so a dry run creates no files.
    if (plan.dryRun) {
        const BattleRange range = plan.range();
        std::cout << describePlan(plan) << "; " << range.count << " of " << plan.battleCount() << " battles";
        // Shown counting from 1: shard 2/3 of 1000 battles starts at index 333 and prints "battles
        // 334 to 666".
        if (plan.shardFile) std::cout << " (battles " << range.first + 1 << " to " << range.first + range.count << ")";
        std::cout << '\n';
        return kExitOk;
    }
    if (!canWrite(plan.csv, "CSV file") || !canWrite(plan.chart, "chart") || !canWrite(plan.shardFile, "shard file")) {
        return kExitFailure;
    }
    content::makeSilentBattleClips();  // before the workers fork: each finds them made
    // Sized for the whole plan even when only a shard is fought, so an index means the same battle
    // everywhere.
    Outcomes outcomes(plan.battleCount());
    std::size_t finished = 0;
    const bool complete = fightBattles(plan, outcomes, finished);
    if (plan.shardFile) return writeShard(plan, outcomes, complete);
    return reportBattles(plan, outcomes, complete, finished);
}

}  // namespace app
