#include "app/lab/SimulateCommand.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/lab/BattleFarm.h"
#include "app/CommandLine.h"
#include "app/lab/ProgressLine.h"
#include "app/lab/SimulateReport.h"
#include "app/lab/SvgChart.h"
#include "engine/storage/KeyValueStore.h"

namespace app {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

// Appends the item, with the separator when the list is not empty.
void joinTo(std::string& list, const char* separator, const std::string& item) {
    if (!list.empty()) list += separator;
    list += item;
}

void onInterrupt(int) { g_interrupted = 1; }

// SIGINT raises g_interrupted while it lives; no SA_RESTART, so a waiting poll() wakes at once.
class InterruptGuard {
public:
    InterruptGuard() {
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction previous_ {};
};

std::string describePlan(const SimulatePlan& plan) {
    std::string stages;
    for (const std::string& stage : plan.stages) joinTo(stages, ", ", stage);
    const GridPoint& first = plan.points.front();
    std::string text = "stage " + stages + "; army " + describeCounts(plan.army, kSoldierKinds);
    if (first.setup.sandbox()) text += "; zombies " + describeCounts(first.setup.zombies, kZombieKinds);
    if (first.setup.tonberry) text += "; the Tonberry";
    text += "; levels " + describeLevels(plan.levels);
    if (plan.sweep.active()) {
        text += "; sweep " + plan.sweep.name() + " " + std::to_string(plan.sweep.from) + ".." +
                std::to_string(plan.sweep.to);
    }
    text += "; seeds " + std::to_string(plan.firstSeed) + ".." +
            std::to_string(plan.seedOf(static_cast<std::size_t>(plan.runs) - 1));
    return text;
}

std::string axisLabel(const Sweep& sweep) {
    if (sweep.axis == Sweep::Axis::Count) return std::string("number of ") + kSoldierKinds[sweep.kind] + " soldiers";
    return std::string(kSoldierKinds[sweep.kind]) + " " + std::string(com::FarrowTK::statText(sweep.stat)) + " level";
}

ChartSpec chartOf(const SimulatePlan& plan, const std::vector<PointSummary>& summaries) {
    ChartSpec spec;
    spec.subtitle = describePlan(plan) + "; " + std::to_string(plan.runs) + " battles a point";
    auto pointOf = [](const PointSummary& s, double x) {
        return ChartPoint{x, s.winRate(), s.winInterval.low, s.winInterval.high, s.meanStars};
    };
    if (plan.sweep.active()) {
        spec.xLabel = axisLabel(plan.sweep);
        spec.title = "Win rate and mean stars by " + spec.xLabel;
        for (const std::string& stage : plan.stages) {
            ChartLine line{stage, {}};
            for (const PointSummary& s : summaries) {
                if (s.stage == stage && s.battles > 0 && s.sweepValue) line.points.push_back(pointOf(s, *s.sweepValue));
            }
            spec.lines.push_back(std::move(line));
        }
    } else {
        spec.xLabel = "stage";
        spec.title = "Win rate and mean stars by stage";
        ChartLine line;
        for (const PointSummary& s : summaries) {
            spec.categories.push_back(s.stage);
            if (s.battles > 0) line.points.push_back(pointOf(s, static_cast<double>(spec.categories.size() - 1)));
        }
        spec.lines.push_back(std::move(line));
    }
    return spec;
}

bool writeFile(const std::filesystem::path& file, const std::string& content, const char* what) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) {
        std::cerr << "stick-legion simulate: cannot write the " << what << " " << file.string() << '\n';
        return false;
    }
    return true;
}

}  // namespace

BattleReport runPlannedBattle(const SimulatePlan& plan, std::size_t index) {
    const GridPoint& point = plan.pointOf(index);
    BattleSetup setup = point.setup;
    setup.seed = plan.seedOf(index);
    auto store = engine::KeyValueStore::openInMemory();
    for (const auto& [key, text] : point.storedLevels) store->setString(key, text);
    return runBattle(setup, std::move(store));
}

int runSimulateCommand(const std::vector<std::string>& args) {
    const SimulatePlan plan = parseSimulatePlan(args);
    // A file that cannot be written is found before the battles, not after them.
    for (const auto& [file, what] : {std::pair{plan.csv, "CSV file"}, std::pair{plan.chart, "chart"}}) {
        if (file && !std::ofstream(*file, std::ios::binary | std::ios::app)) {
            std::cerr << "stick-legion simulate: cannot write the " << what << " " << file->string() << '\n';
            return kExitFailure;
        }
    }
    const std::size_t total = plan.battleCount();
    std::vector<std::optional<FarmOutcome>> outcomes(total);
    std::size_t finished = 0;
    bool complete = false;
    ProgressLine progress(total, !plan.quiet, std::cerr);
    {
        const InterruptGuard guard;
        FarmCallbacks callbacks;
        callbacks.battle = [&plan](std::size_t index) { return runPlannedBattle(plan, index); };
        callbacks.done = [&](std::size_t index, const FarmOutcome& outcome) {
            outcomes[index] = outcome;
            ++finished;
            progress.update(finished);
        };
        callbacks.tick = [&] { progress.update(finished); };
        complete = runBattleFarm(total, plan.jobs, callbacks, g_interrupted);
    }
    progress.finish(finished);

    // Per grid point, the battles that ended; the others are reported below.
    const std::size_t runs = static_cast<std::size_t>(plan.runs);
    std::vector<PointSummary> summaries;
    std::string csv = csvHeader() + "\n";
    std::vector<std::string> problems;
    for (std::size_t p = 0; p < plan.points.size(); ++p) {
        const GridPoint& point = plan.points[p];
        std::vector<BattleReport> reports;
        for (std::size_t i = p * runs; i < (p + 1) * runs; ++i) {
            if (!outcomes[i]) continue;
            const FarmOutcome& outcome = *outcomes[i];
            const std::string which =
                point.setup.stage + " seed " + std::to_string(plan.seedOf(i)) +
                (point.sweepValue ? " " + plan.sweep.name() + "=" + std::to_string(*point.sweepValue) : "");
            if (!outcome.ok) {
                problems.push_back(which + ": " + outcome.problem);
            } else if (!outcome.report.finished) {
                problems.push_back(which + ": did not end within " + std::to_string(kBattleFrameBudget / (60 * 60)) +
                                   " minutes of game time");
            } else {
                reports.push_back(outcome.report);
                BattleSetup setup = point.setup;
                setup.seed = plan.seedOf(i);
                csv += csvRow(setup, point.sweepValue, outcome.report) + "\n";
            }
        }
        summaries.push_back(summarise(point.setup.stage, point.sweepValue, reports));
    }

    std::cout << describePlan(plan) << "; " << plan.jobs << (plan.jobs == 1 ? " job" : " jobs") << '\n';
    if (!complete) {
        std::cout << "interrupted: " << finished << " of " << total
                  << " battles finished; the table counts those alone\n";
    }
    std::cout << summaryTable(summaries, plan.sweep.name()) << std::flush;

    bool written = true;
    if (plan.csv) written = writeFile(*plan.csv, csv, "CSV file") && written;
    if (plan.chart) written = writeFile(*plan.chart, renderChartSvg(chartOf(plan, summaries)), "chart") && written;
    for (const std::string& problem : problems) std::cerr << "stick-legion simulate: " << problem << '\n';

    if (!complete) return kExitInterrupted;
    return problems.empty() && written ? kExitOk : kExitFailure;
}

}  // namespace app
