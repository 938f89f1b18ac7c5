// The battles themselves are untouched by how the window draws them or how fast the engine runs
// them: a score of headless battles (every first-world stage, full armies of every soldier kind,
// two sandbox battles and two Tonberry battles, one of them long) print exactly the results kept
// in tests/data/battle_golden.tsv. A change to the rules that changes battles on purpose writes the
// file anew: STICK_LEGION_WRITE_GOLDEN=1 ctest -R BattleGolden.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

const char* kGoldenFile = STICK_LEGION_TEST_DATA "/battle_golden.tsv";

struct GoldenBattle {
    std::vector<std::string> args;
    std::string result;
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

std::vector<GoldenBattle> readGolden() {
    std::vector<GoldenBattle> battles;
    std::ifstream in(kGoldenFile);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        battles.push_back({words(line.substr(0, tab)), tab == std::string::npos ? "" : line.substr(tab + 1)});
    }
    return battles;
}

std::string join(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& arg : args) out += (out.empty() ? "" : " ") + arg;
    return out;
}

std::string fight(const std::vector<std::string>& args) {
    test_support::TempDir dir;
    std::vector<std::string> full = {"battle", "--data-dir", dir.str()};
    full.insert(full.end(), args.begin(), args.end());
    const auto run = test_support::runGame(full);
    EXPECT_EQ(run.exitCode, 0) << join(args) << "\n" << run.err;
    std::string out = run.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(BattleGolden, EveryKeptBattleEndsExactlyAsBefore) {
    std::vector<GoldenBattle> battles = readGolden();
    ASSERT_GE(battles.size(), 12u) << "no battles in " << kGoldenFile;
    if (std::getenv("STICK_LEGION_WRITE_GOLDEN")) {
        std::ofstream out(kGoldenFile);
        out << "# battle arguments (after --data-dir of a fresh folder)\tthe JSON it prints\n";
        for (GoldenBattle& battle : battles) out << join(battle.args) << '\t' << fight(battle.args) << '\n';
        GTEST_SKIP() << "wrote " << kGoldenFile;
    }
    for (const GoldenBattle& battle : battles) EXPECT_EQ(fight(battle.args), battle.result) << join(battle.args);
}

}  // namespace
