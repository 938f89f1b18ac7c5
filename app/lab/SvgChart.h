#pragma once
// The balance lab's chart as a standalone SVG document: win rate (left axis, with its 95 %
// interval as a band and error bars) and mean stars (right axis, dashed) against a swept value,
// one colour per line; or, without a sweep, one point per category (stage).

#include <string>
#include <vector>

namespace app {

struct ChartPoint {
    double x = 0.0;  // the swept value, or the category's index
    double winRate = 0.0;
    double low = 0.0;
    double high = 0.0;
    double meanStars = 0.0;
};

struct ChartLine {
    std::string name;  // "1_BOSS"
    std::vector<ChartPoint> points;
};

struct ChartSpec {
    std::string title;
    std::string subtitle;
    std::string xLabel;
    // When not empty, x is a category index into these labels and points are not joined.
    std::vector<std::string> categories;
    std::vector<ChartLine> lines;
};

std::string renderChartSvg(const ChartSpec& spec);

}  // namespace app
