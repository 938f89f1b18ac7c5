// The balance lab's grids and shards: two sweeps fight every pair of values (table, CSV and a heat
// map carrying both), and N shard runs merged give what one run of the whole gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

using test_support::ProgramResult;
using test_support::runGame;
using test_support::TempDir;

namespace {

// A newline at the end of the text adds no empty last element: "a\nb\n" gives two lines. The exact
// size checks below rely on that.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// Binary mode keeps each byte as written, which the comparison of merged and whole files needs. A
// file that cannot be opened reads as empty text.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The arguments come by value, so putting the subcommand in front leaves the caller's list as it
// was.
ProgramResult simulate(std::vector<std::string> args) {
    args.insert(args.begin(), "simulate");
    return runGame(args);
}

// Two stages, a count against a level: 2 x 3 x 2 points of 2 seeds.
const std::vector<std::string> kGrid = {"--stage",       "1_3",     "--stage",     "1_BOSS",  "--army",
                                        "foot=6,hand=3", "--sweep", "foot=10..12", "--sweep", "foot.ATTACK=1..2",
                                        "--runs",        "2",       "--seed",      "4"};

// Appends to a copy, so kGrid stays the same for each run that extends it.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace

TEST(SimulateGrid, TwoSweepsFightEveryPairAndChartAHeatMap) {
    TempDir dir;
    const auto csv = dir.path() / "grid.csv";
    const auto chart = dir.path() / "grid.svg";
    const ProgramResult run =
        simulate(with(kGrid, {"--jobs", "4", "--quiet", "--csv", csv.string(), "--chart", chart.string()}));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto table = lines(run.out);
    EXPECT_NE(table.at(0).find("sweep foot 10..12, foot.ATTACK 1..2"), std::string::npos) << table.at(0);
    // A title line and a column header, then one line for each of the 12 points: 14 lines, the
    // last at index 13.
    ASSERT_EQ(table.size(), 2u + 2 * 3 * 2) << run.out;
    // Searching backwards from position 0 can match only at the start of the line, so a result of
    // 0 means "starts with".
    EXPECT_EQ(table[1].rfind("stage   foot  foot.ATTACK  battles", 0), 0u) << table[1];
    EXPECT_EQ(table[2].rfind("1_3       10            1        2", 0), 0u) << table[2];
    // The second sweep varies fastest, then the first, then the stage: 10/1 is followed by 10/2,
    // and the last line is 1_BOSS with 12/2.
    EXPECT_EQ(table[3].rfind("1_3       10            2        2", 0), 0u) << table[3];
    EXPECT_EQ(table[13].rfind("1_BOSS    12            2        2", 0), 0u) << table[13];

    const auto rows = lines(readFile(csv));
    // The CSV has a row per battle, not per point: a header and 24 battles.
    ASSERT_EQ(rows.size(), 1u + 2 * 3 * 2 * 2);
    EXPECT_EQ(rows[0].rfind("stage,seed,sweep,sweep2,won,", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("1_3,4,10,1,", 0), 0u) << rows[1];
    // Seeds count up from --seed within a point: 4 and 5 for 10/1, then 4 again for 10/2 in the
    // next row.
    EXPECT_EQ(rows[2].rfind("1_3,5,10,1,", 0), 0u) << rows[2];
    EXPECT_EQ(rows[3].rfind("1_3,4,10,2,", 0), 0u) << rows[3];
    EXPECT_EQ(rows[24].rfind("1_BOSS,5,12,2,", 0), 0u) << rows[24];

    // A cell per point, each with its win rate written in it; both axes named; a panel per stage.
    const std::string svg = readFile(chart);
    EXPECT_NE(svg.find("Win rate by number of foot soldiers and foot ATTACK level"), std::string::npos);
    EXPECT_EQ(count(svg, "stroke=\"white\" stroke-width=\"1\""), 12u);
    // The count is unsigned, so fewer than three matches would wrap to a huge number and still
    // fail the check.
    EXPECT_EQ(count(svg, "%</text>") - 3, 12u) << "the key's 0%, 50% and 100% aside";
    for (const char* label : {">1_3</text>", ">1_BOSS</text>", "number of foot soldiers", "foot ATTACK level"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
}

TEST(SimulateGrid, MergedShardsAreTheWholeRun) {
    TempDir dir;
    auto files = [&](const std::string& name) {
        return std::pair{(dir.path() / (name + ".csv")).string(), (dir.path() / (name + ".svg")).string()};
    };
    const auto [wholeCsv, wholeChart] = files("whole");
    // Three jobs here against two per shard below, so equal files also show that the number of
    // jobs does not change the results.
    const ProgramResult whole =
        simulate(with(kGrid, {"--jobs", "3", "--quiet", "--csv", wholeCsv, "--chart", wholeChart}));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;

    const std::string planned = (dir.path() / "planned.json").string();
    const ProgramResult dry = simulate(with(kGrid, {"--shard", "2/5", "--out", planned, "--dry-run"}));
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // 24 battles do not divide evenly by 5: the first shard takes battles 1 to 4, the second 5 to
    // 9.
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
        // Inserting at the front reverses the order: shards[0] is shard 5 and shards[4] is shard
        // 1. The refused merges below depend on this.
        shards.insert(shards.begin(), shard);
    }
    const auto [mergedCsv, mergedChart] = files("merged");
    std::vector<std::string> merge{"--merge"};
    merge.insert(merge.end(), shards.begin(), shards.end());
    // No grid options are given: the merge has only the shard files to tell it which run they
    // belong to.
    const ProgramResult merged = simulate(with(merge, {"--csv", mergedCsv, "--chart", mergedChart}));
    ASSERT_EQ(merged.exitCode, 0) << merged.err;

    EXPECT_EQ(readFile(mergedCsv), readFile(wholeCsv));
    EXPECT_EQ(readFile(mergedChart), readFile(wholeChart));
    // The table byte for byte; the first line ends naming who fought ("3 jobs", "5 shards").
    auto wholeLines = lines(whole.out);
    auto mergedLines = lines(merged.out);
    ASSERT_EQ(mergedLines.size(), wholeLines.size());
    // Cuts the whole run's title at its last "; " and puts the shard count there, as that ending
    // is the one part allowed to differ.
    EXPECT_EQ(mergedLines[0], wholeLines[0].substr(0, wholeLines[0].rfind("; ")) + "; 5 shards");
    EXPECT_EQ(std::vector(mergedLines.begin() + 1, mergedLines.end()),
              std::vector(wholeLines.begin() + 1, wholeLines.end()));

    // A merge of the wrong files says which and prints no table.
    const std::string other = (dir.path() / "other.json").string();
    // Also numbered 1/5, but with another army and a single stage, so it can take the place of the
    // real shard 1 below.
    ASSERT_EQ(
        simulate({"--stage", "1_3", "--army", "foot=3", "--runs", "2", "--shard", "1/5", "--out", other}).exitCode, 0);
    // The first run wrote this file, so it can be read and is refused for its content, unlike
    // absent.json.
    const std::string notShard = (dir.path() / "whole.csv").string();
    struct Refused {
        std::vector<std::string> files;
        const char* message;
    };
    // Leaving out shards[4] loses shard 1, and listing it twice repeats shard 1. With other in its
    // place the numbers 1 to 5 are complete, so only the run it comes from is wrong.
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
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}
