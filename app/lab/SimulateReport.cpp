/*
 * Turns the battles of a grid point into figures and text. summarise reduces the reports of one
 * point to a PointSummary, leaving the interval, quartiles and mean to the statistics functions,
 * and summaryTable lays a list of such summaries out as aligned text. The CSV side skips the
 * summaries: csvHeader and csvRow both walk the fields of battleReportValue and put the sweep
 * columns after "seed", which keeps names and values in the same order.
 */
#include "app/lab/SimulateReport.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace app {

namespace {

// Appends the item, with the separator when the list is not empty.
void joinTo(std::string& list, const char* separator, const std::string& item) {
    if (!list.empty()) list += separator;
    list += item;
}

// A field is quoted only if it holds a comma, a quote or a line feed; inner quotes are doubled, so
// a"b becomes "a""b" with quotes around it.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Takes a fraction, not a percentage: 0.125 gives "12.5%".
std::string percent(double fraction) { return fixed(100.0 * fraction, 1) + "%"; }

std::string triple(const Quartiles& q, int decimals) {
    return fixed(q.q1, decimals) + " / " + fixed(q.median, decimals) + " / " + fixed(q.q3, decimals);
}

}  // namespace

// Without reports the point still gets a valid summary: an interval of 0..1 and zeros elsewhere.
PointSummary summarise(const std::string& stage, const std::vector<int>& sweepValues,
                       const std::vector<BattleReport>& reports) {
    PointSummary summary;
    summary.stage = stage;
    summary.sweepValues = sweepValues;
    summary.battles = static_cast<int>(reports.size());
    std::vector<double> times;
    std::vector<double> survivors;
    std::vector<double> coins;
    double stars = 0.0;
    for (const BattleReport& report : reports) {
        if (report.won) ++summary.wins;
        // The clamp keeps the index inside the four counters; the mean below uses the number of
        // stars as reported.
        ++summary.stars[static_cast<std::size_t>(std::clamp(report.stars, 0, 3))];
        stars += report.stars;
        times.push_back(report.gameTime);
        survivors.push_back(report.playerUnitsLeft);
        coins.push_back(report.gameCoins);
    }
    summary.winInterval = wilsonInterval(summary.wins, summary.battles);
    summary.meanStars = reports.empty() ? 0.0 : stars / static_cast<double>(reports.size());
    summary.gameTime = quartiles(times);
    summary.survivors = quartiles(survivors);
    summary.coinsPerBattle = mean(coins);
    return summary;
}

// Works in two passes, since a column's width is known only once every row has been turned into
// text.
std::string summaryTable(const std::vector<PointSummary>& points, const std::vector<std::string>& sweepNames) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header{"stage"};
    header.insert(header.end(), sweepNames.begin(), sweepNames.end());
    header.insert(header.end(), {"battles", "wins", "win rate", "95% interval", "stars 0/1/2/3",
                                 "time q1 / median / q3 (s)", "survivors q1 / median / q3", "coins/battle"});
    rows.push_back(header);
    for (const PointSummary& p : points) {
        std::vector<std::string> row{p.stage};
        for (const int value : p.sweepValues) row.push_back(std::to_string(value));
        const std::string stars = std::to_string(p.stars[0]) + "/" + std::to_string(p.stars[1]) + "/" +
                                  std::to_string(p.stars[2]) + "/" + std::to_string(p.stars[3]);
        row.insert(row.end(), {std::to_string(p.battles), std::to_string(p.wins), percent(p.winRate()),
                               percent(p.winInterval.low) + " - " + percent(p.winInterval.high), stars,
                               triple(p.gameTime, 1), triple(p.survivors, 1), fixed(p.coinsPerBattle, 1)});
        rows.push_back(row);
    }
    // The widths are sized by the header, so no point may have more sweep values than there are
    // sweep names.
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string pad(widths[c] - row[c].size(), ' ');
            // Text columns (stage) to the left, numbers to the right.
            line += c == 0 ? row[c] + pad : pad + row[c];
            // No gap follows the last cell.
            if (c + 1 < row.size()) line += "  ";
        }
        text += line + "\n";
    }
    return text;
}

// A default setup and report are enough here, as only the keys are read. A count of 0 still gives
// one "sweep" column.
std::string csvHeader(std::size_t sweepCount) {
    std::string header;
    const Json fields = battleReportValue(BattleSetup{}, BattleReport{});
    for (const auto& member : fields.items()) {
        joinTo(header, ",", member.key());
        if (member.key() == "seed") header += sweepCount == 2 ? ",sweep,sweep2" : ",sweep";
    }
    return header;
}

std::string csvRow(const BattleSetup& setup, const std::vector<int>& sweepValues, const BattleReport& report) {
    std::string row;
    const Json fields = battleReportValue(setup, report);
    for (const auto& [key, value] : fields.items()) {
        joinTo(row, ",", csvField(jsonScalarText(value)));
        if (key != "seed") continue;
        // Without a sweep the lone comma leaves the "sweep" column empty, matching the header's
        // single column.
        if (sweepValues.empty()) row += ',';
        for (const int sweepValue : sweepValues) row += "," + std::to_string(sweepValue);
    }
    return row;
}

}  // namespace app
