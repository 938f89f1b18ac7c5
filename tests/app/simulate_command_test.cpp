// The balance lab: its battles are the battles of `stick-legion battle`, its results do not depend
// on the number of worker processes, its interval is the Wilson interval, bad arguments are
// refused, Ctrl-C ends it with the summary of what finished; two sweeps fight every pair of
// values (table, CSV and a heat map carrying both), and N shard runs merged give what one run of
// the whole gives.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/lab/Statistics.h"
#include "support/RunProgram.h"

// POSIX leaves this declaration to the program; posix_spawn below hands the variable on as the
// child's environment.
extern char** environ;

using test_support::ProgramResult;
using test_support::runGame;
using test_support::TempDir;

namespace {

// Keeps empty fields, which the CSV checks need to match a row with its header by position.
// Quoting is not understood, so a separator inside a quoted field would split it. Empty text gives
// no parts at all.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline reports no empty part after a final separator, so "a,b," would come out as two
    // fields. Adding the third keeps an empty last column.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// Unlike split, gives no empty last entry for text that ends with a line end, so the size is the
// number of lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// Binary mode keeps the bytes as they are, for the comparisons of whole files.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The members of a flat JSON object in order, string values without their quotes.
std::vector<std::pair<std::string, std::string>> jsonMembers(std::string json) {
    while (!json.empty() && (json.back() == '\n' || json.back() == '}')) json.pop_back();
    std::vector<std::pair<std::string, std::string>> members;
    // The opening brace is dropped and the rest cut at each comma, so this holds only while no
    // value contains a comma, a list or an object.
    for (const std::string& member : split(json.substr(1), ',')) {
        const auto colon = member.find(':');
        std::string value = member.substr(colon + 1);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        // The name lies between its quotes: in "won":true the colon is at 5, and substr(1, 3)
        // gives won.
        members.emplace_back(member.substr(1, colon - 2), value);
    }
    return members;
}

ProgramResult simulate(std::vector<std::string> args) {
    args.insert(args.begin(), "simulate");
    return runGame(args);
}

// The search resumes one character after the last match, so overlapping matches would count too.
// An empty search text must not be passed, as it matches at each position.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Two stages, a count against a level: 2 x 3 x 2 points of 2 seeds.
const std::vector<std::string> kGrid = {"--stage",       "1_3",     "--stage",     "1_BOSS",  "--army",
                                        "foot=6,hand=3", "--sweep", "foot=10..12", "--sweep", "foot.ATTACK=1..2",
                                        "--runs",        "2",       "--seed",      "4"};

// Works on its own copy of the arguments, so kGrid can be extended differently by each run.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// One battle described for both commands. The lab takes upgrade levels on its command line, while
// the battle reads them from its data folder, so levels and prefs must state the same upgrades or
// the results will differ.
struct LabCase {
    const char* stage;
    const char* army;
    std::vector<std::string> extra;                          // further arguments of both commands
    const char* levels;                                      // --levels of the lab, "" for none
    std::vector<std::pair<std::string, std::string>> prefs;  // the same levels, stored for the battle
};

}  // namespace

// Fights the same battles twice, through the lab and one by one through the battle command, and
// compares them member by member. The cases cover a plain stage, upgrade levels, an extra switch
// and the sandbox with its own zombies.
TEST(SimulateCommand, EachBattleIsTheBattleOfItsSeed) {
    const std::vector<LabCase> cases = {
        {"1_5", "foot=12,hand=3", {}, "", {}},
        {"1_BOSS",
         "foot=11,hand=5",
         {},
         "foot.ATTACK=2,foot.HP=3,hand.AMMO=2",
         {{"CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL", "2"},
          {"CURRENT_STICKFOOTSOLDIERS_HP_LEVEL", "3"},
          {"CURRENT_STICKHANDGUN_AMMO_LEVEL", "2"}}},
        {"2_4", "foot=6", {"--tonberry"}, "", {}},
        {"SANDBOX",
         "foot=2,hand=3,rail=1",
         {"--zombies", "tank=8,snapper=1"},
         "hand.HP=3,hand.ATTACK=3,rail.ATTACK=5",
         {{"CURRENT_STICKHANDGUN_HP_LEVEL", "3"},
          {"CURRENT_STICKHANDGUN_ATTACK_LEVEL", "3"},
          {"CURRENT_STICKRAILGUN_ATTACK_LEVEL", "5"}}},
    };
    for (const LabCase& c : cases) {
        SCOPED_TRACE(c.stage);
        TempDir dir;
        const auto csvFile = dir.path() / "battles.csv";
        // One job: one worker fights both seeds, the second after the first in the same process.
        std::vector<std::string> lab{"--stage", c.stage, "--army",         c.army,    "--runs", "2", "--seed",
                                     "41",      "--csv", csvFile.string(), "--quiet", "--jobs", "1"};
        lab.insert(lab.end(), c.extra.begin(), c.extra.end());
        // An empty text stands for no levels, and the option is then left out altogether.
        if (*c.levels) lab.insert(lab.end(), {"--levels", c.levels});
        const ProgramResult labRun = simulate(lab);
        ASSERT_EQ(labRun.exitCode, 0) << labRun.err;
        const auto rows = lines(readFile(csvFile));
        ASSERT_EQ(rows.size(), 3u) << "a header and one row per seed";
        const auto header = split(rows[0], ',');

        // The lab started at seed 41 with two runs, so its rows are seeds 41 and 42 in that order.
        for (int run = 0; run < 2; ++run) {
            const std::string seed = std::to_string(41 + run);
            // A new folder for each seed, so the second battle starts from the stored levels alone
            // and not from anything the first one saved.
            TempDir data;
            for (const auto& [key, value] : c.prefs) {
                ASSERT_EQ(runGame({"prefs", "--data-dir", data.str(), "set", key, value}).exitCode, 0);
            }
            std::vector<std::string> battle{"battle", "--data-dir", data.str(), "--stage", c.stage,
                                            "--seed", seed,         "--army",   c.army};
            battle.insert(battle.end(), c.extra.begin(), c.extra.end());
            const ProgramResult alone = runGame(battle);
            ASSERT_EQ(alone.exitCode, 0) << alone.err;

            // The row holds the JSON's members in its order, with the sweep column after the seed.
            const auto row = split(rows[1 + static_cast<std::size_t>(run)], ',');
            ASSERT_EQ(row.size(), header.size());
            std::vector<std::pair<std::string, std::string>> fromRow;
            for (std::size_t i = 0; i < header.size(); ++i) {
                // The sweep column exists in the CSV only, so it is kept out of the comparison;
                // without a sweep it must be empty.
                if (header[i] == "sweep") {
                    EXPECT_EQ(row[i], "") << "no sweep";
                } else {
                    fromRow.emplace_back(header[i], row[i]);
                }
            }
            // The pairs are compared as a list, so the order of the columns counts as well as
            // their names and values.
            EXPECT_EQ(fromRow, jsonMembers(alone.out)) << "seed " << seed << ": " << alone.out;
        }
    }
}

// A worker that stays fights battle after battle of different stages and levels; each is still
// the battle `stick-legion battle` fights alone on a data folder holding those levels.
TEST(SimulateCommand, AWorkerThatStaysFightsEachBattleAsIfAlone) {
    TempDir dir;
    const auto csvFile = dir.path() / "battles.csv";
    const ProgramResult labRun =
        simulate({"--stage", "1_BOSS", "--stage", "1_6", "--army", "foot=8,machine=4", "--sweep", "machine.HP=1..3",
                  "--runs", "2", "--seed", "17", "--jobs", "1", "--csv", csvFile.string(), "--quiet"});
    ASSERT_EQ(labRun.exitCode, 0) << labRun.err;
    const auto rows = lines(readFile(csvFile));
    // A header, then two stages by three levels by two seeds: 13 lines.
    ASSERT_EQ(rows.size(), 1u + 2 * 3 * 2);
    const auto header = split(rows[0], ',');
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto row = split(rows[r], ',');
        ASSERT_EQ(row.size(), header.size());
        std::vector<std::pair<std::string, std::string>> fromRow;
        // Read from the row itself, so the lone battle is set up from what the lab says it fought
        // and needs no assumption about the order of the rows.
        std::string stage, seed, level;
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == "sweep") {
                level = row[i];
                continue;
            }
            if (header[i] == "stage") stage = row[i];
            if (header[i] == "seed") seed = row[i];
            fromRow.emplace_back(header[i], row[i]);
        }
        SCOPED_TRACE(stage + " seed " + seed + " machine.HP " + level);
        TempDir data;
        // The swept level goes into the data folder even when it is 1, so all three levels take
        // the same path into the battle.
        ASSERT_EQ(
            runGame({"prefs", "--data-dir", data.str(), "set", "CURRENT_STICKMACHINEGUN_HP_LEVEL", level}).exitCode, 0);
        const ProgramResult alone = runGame(
            {"battle", "--data-dir", data.str(), "--stage", stage, "--seed", seed, "--army", "foot=8,machine=4"});
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        EXPECT_EQ(fromRow, jsonMembers(alone.out)) << alone.out;
    }
}

TEST(SimulateCommand, ResultsDoNotDependOnTheNumberOfJobs) {
    TempDir dir;
    // Runs one plan with the given number of jobs and returns its CSV, table and chart. The number
    // is part of the file names, so the two runs do not overwrite each other's files.
    auto run = [&](const std::string& jobs) {
        const auto csvFile = dir.path() / ("jobs" + jobs + ".csv");
        const auto chartFile = dir.path() / ("jobs" + jobs + ".svg");
        const ProgramResult result = simulate({"--stage", "1_4", "--stage", "1_BOSS", "--army", "foot=10", "--sweep",
                                               "hand=3..4", "--runs", "3", "--seed", "5", "--jobs", jobs, "--csv",
                                               csvFile.string(), "--chart", chartFile.string(), "--quiet"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.find("simulate:"), std::string::npos) << "no progress with --quiet";
        return std::make_tuple(readFile(csvFile), lines(result.out), readFile(chartFile));
    };
    // With four workers battles can finish in another order than they were started, so equal files
    // show that the output follows the plan and not the order of arrival.
    const auto [oneCsv, oneTable, oneChart] = run("1");
    const auto [fourCsv, fourTable, fourChart] = run("4");
    EXPECT_EQ(oneCsv, fourCsv);
    EXPECT_EQ(oneTable, fourTable);
    EXPECT_EQ(oneChart, fourChart);

    // Stage by stage, sweep value by value, seeds in order.
    const auto rows = lines(oneCsv);
    ASSERT_EQ(rows.size(), 1u + 2 * 2 * 3);
    std::vector<std::string> keys;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto row = split(rows[i], ',');
        // The columns are stage, seed and sweep value; they are put together here in the order in
        // which the rows advance, with the seed changing fastest.
        keys.push_back(row[0] + " hand=" + row[2] + " seed " + row[1]);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"1_4 hand=3 seed 5", "1_4 hand=3 seed 6", "1_4 hand=3 seed 7",
                                              "1_4 hand=4 seed 5", "1_4 hand=4 seed 6", "1_4 hand=4 seed 7",
                                              "1_BOSS hand=3 seed 5", "1_BOSS hand=3 seed 6", "1_BOSS hand=3 seed 7",
                                              "1_BOSS hand=4 seed 5", "1_BOSS hand=4 seed 6", "1_BOSS hand=4 seed 7"}));
    ASSERT_EQ(oneTable.size(), 2u + 4) << "the plan, a header and a line per stage and sweep value";
    // A match at position 0 means the line starts with this text. The four result lines are at 2
    // to 5, so the first belongs to 1_4 and the last to 1_BOSS.
    EXPECT_EQ(oneTable[2].rfind("1_4 ", 0), 0u);
    EXPECT_EQ(oneTable[5].rfind("1_BOSS ", 0), 0u);
    for (const char* legend : {"1_4: win rate", "1_BOSS: win rate", "1_4: mean stars", "number of hand soldiers"}) {
        EXPECT_NE(oneChart.find(legend), std::string::npos) << legend;
    }
}

TEST(SimulateStatistics, WilsonIntervalOfKnownCases) {
    struct Case {
        long successes, trials;
        double low, high;
    };
    // The bounds are for 95 percent confidence. For 5 of 10 with z = 1.96 the centre is 0.5 and
    // the half width about 0.2634, which gives 0.2366 to 0.7634. With no trials nothing is known,
    // so the interval is the whole range from 0 to 1.
    for (const Case& c :
         {Case{0, 10, 0.0, 0.2775}, Case{10, 10, 0.7225, 1.0}, Case{5, 10, 0.2366, 0.7634},
          Case{16, 20, 0.5840, 0.9193}, Case{81, 263, 0.2553, 0.3662}, Case{1, 1, 0.2065, 1.0}, Case{0, 0, 0.0, 1.0}}) {
        SCOPED_TRACE(std::to_string(c.successes) + "/" + std::to_string(c.trials));
        const app::Interval interval = app::wilsonInterval(c.successes, c.trials);
        // The expected bounds are written to four decimals, so the tolerance is half a unit of the
        // last one.
        EXPECT_NEAR(interval.low, c.low, 5e-5);
        EXPECT_NEAR(interval.high, c.high, 5e-5);
    }
    // The values are given out of order, so the function has to sort them itself. Sorted they are
    // 1 to 5, with the quartiles on 2, 3 and 4.
    const app::Quartiles odd = app::quartiles({5, 1, 4, 2, 3});
    EXPECT_DOUBLE_EQ(odd.q1, 2.0);
    EXPECT_DOUBLE_EQ(odd.median, 3.0);
    EXPECT_DOUBLE_EQ(odd.q3, 4.0);
    EXPECT_DOUBLE_EQ(app::quartiles({1, 2, 3, 10}).median, 2.5) << "the mean of the middle two";
}

TEST(SimulateCommand, BadArgumentsAreRefusedBeforeAnyBattle) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A complete, valid command, so a case made with the helper below fails for its added
    // arguments alone. Cases that need something missing spell out their whole command.
    const std::vector<std::string> good{"--stage", "1_1", "--army", "foot=3", "--runs", "2"};
    // Hides the function of the same name outside this test: it takes only the additions and
    // always starts from the good command.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = good;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Each message is a part of the expected error, specific enough to tell one refusal from
    // another. Some cases fail at a single sweep value and must name it: 40 foot soldiers with
    // hand=5..12 still fit at 10, which makes 50, and exceed the limit first at 11. The seed
    // 4294967295 is the largest 32-bit number, and the second of two runs would need the one after
    // it.
    const std::vector<Case> cases = {
        {with({"--levels", "foot.AMMO=2"}), "foot has no stat \"AMMO\""},
        {with({"--levels", "foot.HP=4"}), "from 1 to 3"},
        {with({"--levels", "hand.TECH=0"}), "from 1 to 3"},
        {with({"--levels", "rail.ATTACK=6"}), "from 1 to 5"},
        {with({"--levels", "tank.HP=2"}), "unknown soldier kind \"tank\""},
        {with({"--levels", "foot.SPEED=2"}), "no stat \"SPEED\""},
        {with({"--levels", "foot.HP=2,foot.HP=3"}), "given twice"},
        {with({"--levels", "foot.HP"}), "not KIND.STAT=L"},
        {with({"--sweep", "foot=5..2"}), "runs backwards"},
        {with({"--sweep", "foot=40..60"}), "from 0 to 50"},
        {with({"--sweep", "foot.ATTACK=1..4"}), "from 1 to 3"},
        {with({"--sweep", "foot=3"}), "not KIND=A..B"},
        {with({"--jobs", "0"}), "--jobs"},
        {with({"--seed", "4294967295"}), "--seed"},
        {with({"--zombies", "tank=2"}), "only for --stage SANDBOX"},
        {with({"--stage", "1_1"}), "given twice"},
        {with({"extra"}), "unexpected argument"},
        {{"--stage", "1_1", "--army", "foot=3"}, "needs --runs"},
        {{"--army", "foot=3", "--runs", "2"}, "needs --stage"},
        {{"--stage", "1_1", "--army", "foot=3", "--runs", "0"}, "--runs"},
        {{"--stage", "9_9", "--army", "foot=3", "--runs", "2"}, "unknown stage"},
        {{"--stage", "2_1", "--army", "foot=3", "--runs", "2"}, "no enemy force"},
        {{"--stage", "1_1", "--army", "foot=30,hand=30", "--runs", "2"}, "more than the 50"},
        {{"--stage", "1_1", "--sweep", "foot=0..2", "--runs", "2"}, "at --sweep foot=0: the army is empty"},
        {{"--stage", "1_1", "--army", "foot=40", "--sweep", "hand=5..12", "--runs", "2"}, "at --sweep hand=11"},
        {with({"--sweep", "foot=1..2", "--sweep", "foot=3..4"}), "--sweep foot is given twice"},
        {with({"--sweep", "foot=1..2", "--sweep", "hand=1..2", "--sweep", "foot.HP=1..2"}), "at most two"},
        {with({"--shard", "3"}), "not K/N"},
        {with({"--shard", "0/3", "--out", "x.json"}), "--shard index K (of 3)"},
        {with({"--shard", "4/3", "--out", "x.json"}), "--shard index K (of 3)"},
        {with({"--shard", "1/0", "--out", "x.json"}), "--shard count N"},
        {with({"--shard", "1/3"}), "--shard needs --out FILE"},
        {with({"--shard", "1/3", "--out", "x.json", "--csv", "x.csv"}), "go to simulate --merge"},
        {with({"--out", "x.json"}), "--out is the file of a --shard"},
        {{"--merge"}, "--merge needs the shard files"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& arg : c.args) shown += arg + " ";
        SCOPED_TRACE(shown);
        const ProgramResult result = simulate(c.args);
        // Status 2 marks a refused command line. The empty standard output shows that not even the
        // plan or a table was printed.
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// Starts the lab directly instead of through runGame, because the test has to read the output
// while the lab runs and signal it midway. The plan of 100000 battles is meant to be still
// unfinished when the signal arrives.
TEST(SimulateCommand, InterruptStopsWithTheSummaryOfWhatFinished) {
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipes' own descriptors out of the child. The copies made by dup2 on
    // 1 and 2 do not inherit the flag, so those are the ones it writes to.
    ASSERT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<std::string> args{STICK_LEGION_BINARY,          "simulate", "--stage", "1_BOSS", "--army",
                                  "foot=20,hand=15,machine=15", "--runs",   "100000",  "--jobs", "2"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change or go away before the
    // spawn.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write ends; while it held them, the reads below would never see the
    // end of the output.
    close(outPipe[1]);
    close(errPipe[1]);

    // Read both pipes; once the progress line shows a finished battle, send SIGINT.
    std::string out, err;
    // Both pipes are watched together, since a child blocked on a full pipe that nobody reads
    // would never finish.
    std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    bool interrupted = false;
    const auto start = std::chrono::steady_clock::now();
    int open = 2;
    while (open > 0) {
        // A limit on the whole wait, so a lab that ignores the signal fails the test instead of
        // hanging it. After the kill, waitpid below still collects the process.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "the lab did not stop; stderr: " << err;
            break;
        }
        // The wait ends after 200 milliseconds even without output, so the time limit is checked
        // again while the child is silent.
        poll(fds.data(), fds.size(), 200);
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A hang-up counts as ready too: what is left in the pipe is still read, and then read
            // returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            // End of output or an error closes this pipe. poll skips an entry with a negative
            // descriptor, and the loop ends when both are closed.
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
            }
        }
        // Searches all the error text so far, so the words are found even if they arrive split
        // over two reads. The flag makes sure that the signal is sent once.
        if (!interrupted && err.find("battles/s") != std::string::npos) {
            kill(pid, SIGINT);
            interrupted = true;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(interrupted) << err;
    // The lab has to catch the signal and leave by itself; with the default action it would die of
    // SIGINT and print no summary.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal, not by its own exit";
    // The shell's convention for an interrupted program: 128 plus 2, the number of SIGINT.
    EXPECT_EQ(WEXITSTATUS(status), 130) << err;

    const auto table = lines(out);
    // The plan, the line about the interruption, the column header and one row for the single
    // stage.
    ASSERT_EQ(table.size(), 4u) << out;
    long finished = 0;
    ASSERT_EQ(std::sscanf(table[1].c_str(), "interrupted: %ld of 100000 battles finished", &finished), 1) << table[1];
    EXPECT_GT(finished, 0);
    EXPECT_LT(finished, 100000);
    // Columns are padded with several spaces, so the split leaves empty parts that the loop below
    // drops.
    const auto columns = split(table[3], ' ');
    std::vector<std::string> words;
    for (const auto& word : columns) {
        if (!word.empty()) words.push_back(word);
    }
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], "1_BOSS");
    // Ties the two places together: the battles column must show the number the interruption line
    // gave, not the 100000 planned.
    EXPECT_EQ(words[1], std::to_string(finished)) << "the table counts the finished battles: " << table[3];
}

TEST(SimulateGrid, TwoSweepsFightEveryPairAndChartAHeatMap) {
    TempDir dir;
    const auto csv = dir.path() / "grid.csv";
    const auto chart = dir.path() / "grid.svg";
    const ProgramResult run =
        simulate(with(kGrid, {"--jobs", "4", "--quiet", "--csv", csv.string(), "--chart", chart.string()}));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto table = lines(run.out);
    EXPECT_NE(table.at(0).find("sweep foot 10..12, foot.ATTACK 1..2"), std::string::npos) << table.at(0);
    // The plan and the header, then a line for each of the 12 points.
    ASSERT_EQ(table.size(), 2u + 2 * 3 * 2) << run.out;
    EXPECT_EQ(table[1].rfind("stage   foot  foot.ATTACK  battles", 0), 0u) << table[1];
    // The second sweep changes faster than the first: 10 with level 1, then 10 with level 2. The
    // last point is at 2 + 11 = 13. The spaces are part of the check, so these lines also fix the
    // column widths.
    EXPECT_EQ(table[2].rfind("1_3       10            1        2", 0), 0u) << table[2];
    EXPECT_EQ(table[3].rfind("1_3       10            2        2", 0), 0u) << table[3];
    EXPECT_EQ(table[13].rfind("1_BOSS    12            2        2", 0), 0u) << table[13];

    const auto rows = lines(readFile(csv));
    ASSERT_EQ(rows.size(), 1u + 2 * 3 * 2 * 2);
    EXPECT_EQ(rows[0].rfind("stage,seed,sweep,sweep2,won,", 0), 0u) << rows[0];
    // The row starts with stage, seed and the two sweep values. Seeds 4 and 5 come first, then the
    // attack level moves to 2 and the seed starts again at 4.
    EXPECT_EQ(rows[1].rfind("1_3,4,10,1,", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("1_3,5,10,1,", 0), 0u) << rows[2];
    EXPECT_EQ(rows[3].rfind("1_3,4,10,2,", 0), 0u) << rows[3];
    EXPECT_EQ(rows[24].rfind("1_BOSS,5,12,2,", 0), 0u) << rows[24];

    // A cell per point, each with its win rate written in it; both axes named; a panel per stage.
    const std::string svg = readFile(chart);
    EXPECT_NE(svg.find("Win rate by number of foot soldiers and foot ATTACK level"), std::string::npos);
    // The white outline is used here as the mark of a cell, so a change to the cells' stroke needs
    // a change to this count.
    EXPECT_EQ(count(svg, "stroke=\"white\" stroke-width=\"1\""), 12u);
    // The three labels of the colour key end in a percent sign as well and are taken off before
    // the count is compared with the 12 cells.
    EXPECT_EQ(count(svg, "%</text>") - 3, 12u) << "the key's 0%, 50% and 100% aside";
    for (const char* label : {">1_3</text>", ">1_BOSS</text>", "number of foot soldiers", "foot ATTACK level"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
}

// Runs the grid once as a whole and once as five shards, and requires the merged CSV, chart and
// table to equal those of the whole run. Job counts differ between the two on purpose, as they
// must not show in the result.
TEST(SimulateGrid, MergedShardsAreTheWholeRun) {
    TempDir dir;
    auto files = [&](const std::string& name) {
        return std::pair{(dir.path() / (name + ".csv")).string(), (dir.path() / (name + ".svg")).string()};
    };
    const auto [wholeCsv, wholeChart] = files("whole");
    const ProgramResult whole =
        simulate(with(kGrid, {"--jobs", "3", "--quiet", "--csv", wholeCsv, "--chart", wholeChart}));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;

    const std::string planned = (dir.path() / "planned.json").string();
    const ProgramResult dry = simulate(with(kGrid, {"--shard", "2/5", "--out", planned, "--dry-run"}));
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // The first shard holds battles 1 to 4, so the second begins at 5 and takes five of them. The
    // range is counted from 1 over the order of the plan.
    EXPECT_NE(dry.out.find("; 5 of 24 battles (battles 5 to 9)"), std::string::npos) << dry.out;
    EXPECT_FALSE(std::filesystem::exists(planned)) << "a dry run fights and writes nothing";

    // 24 battles in 5 slices of 4 or 5, merged in any order.
    std::vector<std::string> shards;
    for (int k = 1; k <= 5; ++k) {
        const std::string shard = (dir.path() / ("shard" + std::to_string(k) + ".json")).string();
        const ProgramResult part =
            simulate(with(kGrid, {"--shard", std::to_string(k) + "/5", "--out", shard, "--jobs", "2", "--quiet"}));
        ASSERT_EQ(part.exitCode, 0) << part.err;
        EXPECT_EQ(part.out, "") << "a shard prints no table";
        // Each shard goes to the front, so the list runs from shard 5 down to shard 1 and the
        // merge gets them in reverse. The refusals below depend on this: shards[4] is shard 1/5.
        shards.insert(shards.begin(), shard);
    }
    const auto [mergedCsv, mergedChart] = files("merged");
    std::vector<std::string> merge{"--merge"};
    merge.insert(merge.end(), shards.begin(), shards.end());
    const ProgramResult merged = simulate(with(merge, {"--csv", mergedCsv, "--chart", mergedChart}));
    ASSERT_EQ(merged.exitCode, 0) << merged.err;

    EXPECT_EQ(readFile(mergedCsv), readFile(wholeCsv));
    EXPECT_EQ(readFile(mergedChart), readFile(wholeChart));
    EXPECT_EQ(merged.out, whole.out) << "the table byte for byte";

    // A merge of the wrong files says which and prints no table.
    const std::string other = (dir.path() / "other.json").string();
    // A valid shard file with the index 1/5, but of a smaller plan. It fills the place of the
    // missing shard, so only the difference in the plan can give it away.
    ASSERT_EQ(
        simulate({"--stage", "1_3", "--army", "foot=3", "--runs", "2", "--shard", "1/5", "--out", other}).exitCode, 0);
    const std::string notShard = (dir.path() / "whole.csv").string();
    struct Refused {
        std::vector<std::string> files;
        const char* message;
    };
    // The first four entries are shards 5, 4, 3 and 2. Leaving out the fifth therefore lacks 1/5,
    // and giving it twice repeats 1/5. The last two rows pass a CSV file and a path that does not
    // exist.
    const std::vector<Refused> refused = {
        {{shards[0], shards[1], shards[2], shards[3]}, "lacks shard 1/5"},
        {{shards[0], shards[1], shards[2], shards[3], shards[4], shards[4]}, "repeats shard 1/5"},
        {{shards[0], shards[1], shards[2], shards[3], other}, "is a shard of another run"},
        {{shards[0], notShard}, "not a shard of stick-legion simulate"},
        {{shards[0], (dir.path() / "absent.json").string()}, "cannot read it"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.message);
        std::vector<std::string> args{"--merge"};
        args.insert(args.end(), r.files.begin(), r.files.end());
        const ProgramResult result = simulate(args);
        // Status 1, not the 2 of a bad command line: the arguments are well formed, and it is the
        // files they name that cannot be merged.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}
