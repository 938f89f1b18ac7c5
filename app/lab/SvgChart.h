#pragma once
// The balance lab's chart as a standalone SVG document: win rate (left axis, with its 95 %
// interval as a band and error bars) and mean stars (right axis, dashed) against a swept value,
// one colour per line; or, without a sweep, one point per category (stage). Two sweeps give a
// heat map instead: the win rate of every pair of values as the colour of a cell, written in it.

#include <optional>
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

struct HeatMapPanel {
    std::string name;  // "1_BOSS"
    // Row by row (rows[0] first), each row's cells in column order; nullopt: no battle ended there.
    std::vector<std::optional<double>> cells;
};

struct HeatMapSpec {
    std::string title;
    std::string subtitle;
    std::string xLabel;
    std::string yLabel;
    std::vector<int> columns;          // the first sweep's values, left to right
    std::vector<int> rows;             // the second sweep's values, bottom to top
    std::vector<HeatMapPanel> panels;  // one per stage, one below the other
};

std::string renderHeatMapSvg(const HeatMapSpec& spec);

}  // namespace app
