// The lab's workers: a worker stays for battle after battle, every battle is answered exactly once
// whatever happens in its worker, and a worker whose battle throws or dies is replaced by a new
// one for the battles left.

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <map>
#include <set>
#include <stdexcept>

#include "app/lab/BattleFarm.h"

namespace {

struct Answers {
    std::map<std::size_t, app::FarmOutcome> byIndex;
    int repeats = 0;
};

// Battle `index` reports its index and the worker's process id; the battles in `throwing` throw
// and those in `dying` kill their worker.
Answers farm(std::size_t count, int jobs, std::set<std::size_t> throwing, std::set<std::size_t> dying) {
    Answers answers;
    app::FarmCallbacks callbacks;
    callbacks.battle = [&](std::size_t index) {
        if (throwing.count(index) > 0) throw std::runtime_error("battle " + std::to_string(index) + " broke");
        if (dying.count(index) > 0) raise(SIGKILL);
        app::BattleReport report;
        report.finished = true;
        report.stars = static_cast<int>(index);
        report.frames = getpid();
        return report;
    };
    callbacks.done = [&](std::size_t index, const app::FarmOutcome& outcome) {
        if (!answers.byIndex.emplace(index, outcome).second) ++answers.repeats;
    };
    static volatile std::sig_atomic_t never = 0;
    EXPECT_TRUE(app::runBattleFarm(count, jobs, callbacks, never));
    return answers;
}

TEST(BattleFarm, OneWorkerStaysUntilABattleFailsThenANewOneGoesOn) {
    const Answers answers = farm(7, 1, {2}, {4});
    EXPECT_EQ(answers.repeats, 0);
    ASSERT_EQ(answers.byIndex.size(), 7u);
    for (const auto& [index, outcome] : answers.byIndex) {
        if (index == 2 || index == 4) {
            EXPECT_FALSE(outcome.ok) << index;
            continue;
        }
        ASSERT_TRUE(outcome.ok) << index << ": " << outcome.problem;
        EXPECT_EQ(outcome.report.stars, static_cast<int>(index));
        EXPECT_NE(outcome.report.frames, getpid()) << "fought in a worker, not in the parent";
    }
    EXPECT_EQ(answers.byIndex.at(2).problem, "battle 2 broke");
    EXPECT_NE(answers.byIndex.at(4).problem.find("signal 9"), std::string::npos) << answers.byIndex.at(4).problem;
    const auto workerOf = [&](std::size_t index) { return answers.byIndex.at(index).report.frames; };
    EXPECT_EQ(workerOf(0), workerOf(1)) << "the worker stays";
    EXPECT_NE(workerOf(1), workerOf(3)) << "a new worker after the one whose battle threw";
    EXPECT_NE(workerOf(3), workerOf(5)) << "a new worker after the one that died";
    EXPECT_EQ(workerOf(5), workerOf(6));
}

TEST(BattleFarm, EveryBattleIsAnsweredOnceOnManyWorkers) {
    const Answers answers = farm(40, 6, {7, 19}, {11, 30});
    EXPECT_EQ(answers.repeats, 0);
    ASSERT_EQ(answers.byIndex.size(), 40u);
    std::set<long> workers;
    for (const auto& [index, outcome] : answers.byIndex) {
        const bool fails = index == 7 || index == 19 || index == 11 || index == 30;
        EXPECT_EQ(outcome.ok, !fails) << index;
        if (outcome.ok) workers.insert(static_cast<long>(outcome.report.frames));
    }
    EXPECT_LE(workers.size(), 6u + 4u) << "the six workers and one new one for each that failed";
    EXPECT_GE(workers.size(), 2u);
}

}  // namespace
