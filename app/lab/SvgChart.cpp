/*
 * Draws two kinds of picture as SVG text: a chart of win rate and mean stars against a number or a
 * category, and a heat map of win rates with one panel per entry of the spec. Each renderer first
 * works out its scale and size, then appends elements to one string from back to front, because
 * SVG paints later elements over earlier ones. The small helpers format numbers, escape text and
 * build single elements, and both renderers share them.
 */
#include "app/lab/SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// The plot area is 700 wide (80 to 780) and 320 high (72 to 392); the legend starts at 462 and
// grows downwards by one row per line.
constexpr double kWidth = 860.0;
constexpr double kLeft = 80.0;
constexpr double kRight = kWidth - 80.0;
constexpr double kTop = 72.0;
constexpr double kBottom = kTop + 320.0;
constexpr double kLegendTop = kBottom + 70.0;
constexpr double kLegendRow = 22.0;
constexpr double kMaxStars = 3.0;

constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                    "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

// One decimal is enough for coordinates and keeps the SVG short; the hover labels use it for
// percentages and stars too.
std::string num(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Works character by character in one pass, so the ampersand of an entity just written is not
// escaped again. Bytes of multi-byte characters pass through unchanged.
std::string escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The content is escaped here, so callers pass it raw; the attributes go in as they stand and must
// already be valid markup.
std::string text(double x, double y, const std::string& content, const std::string& attributes = "") {
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\"" + (attributes.empty() ? "" : " " + attributes) + ">" +
           escape(content) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const std::string& attributes) {
    return "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\" " +
           attributes + "/>\n";
}

// A tick step of 1, 2 or 5 times a power of ten giving at most ten intervals.
double niceStep(double range) {
    // The result is never below 1. A range of 34 is too wide for 1 (34 intervals) and 2 (17), so
    // it gets 5 (6.8 intervals).
    double step = 1.0;
    while (range / step > 10.0) {
        if (range / (step * 2.0) <= 10.0) return step * 2.0;
        if (range / (step * 5.0) <= 10.0) return step * 5.0;
        step *= 10.0;
    }
    return step;
}

// Maps min to the left edge of the plot and max to the right one. The two must differ, or the
// division has no finite result; renderChartSvg sees to that by padding.
struct XScale {
    double min = 0.0;
    double max = 1.0;
    double operator()(double x) const { return kLeft + (x - min) / (max - min) * (kRight - kLeft); }
};

// SVG's y grows downwards, hence the subtraction from kBottom. Both axes span the same height, so
// a rate of 0.5 and 1.5 stars both land at y = 232.
double rateY(double rate) { return kBottom - std::clamp(rate, 0.0, 1.0) * (kBottom - kTop); }
double starsY(double stars) { return kBottom - std::clamp(stars / kMaxStars, 0.0, 1.0) * (kBottom - kTop); }

// %g drops trailing zeros, so ticks read "2" and "1.5".
std::string tickLabel(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

std::string renderChartSvg(const ChartSpec& spec) {
    // With categories, a point's x is an index into them; without, it is a plain number on a
    // continuous axis.
    const bool categorical = !spec.categories.empty();
    XScale xs;
    if (categorical) {
        // Half a unit on each side centres each category in its own slot: with four categories the
        // scale is -0.5..3.5 and the first one sits at x = 167.5.
        xs = {-0.5, static_cast<double>(spec.categories.size()) - 0.5};
    } else {
        double low = 0.0;
        double high = 0.0;
        // The first point sets both ends. Starting from the zeros instead would stretch the axis
        // to 0 even when all values lie far from it.
        bool any = false;
        for (const ChartLine& l : spec.lines) {
            for (const ChartPoint& p : l.points) {
                low = any ? std::min(low, p.x) : p.x;
                high = any ? std::max(high, p.x) : p.x;
                any = true;
            }
        }
        // At least half a unit of padding keeps the scale from collapsing when there is one x
        // value or no point at all. Values 5..25 get 0.6 on each side, so 4.4..25.6.
        const double pad = std::max(0.5, 0.03 * (high - low));
        xs = {low - pad, high + pad};
    }
    // Room for one legend row is kept even without lines. Three lines give 462 + 66 + 16 = 544.
    const double height =
        kLegendTop + kLegendRow * static_cast<double>(std::max<std::size_t>(spec.lines.size(), 1)) + 16.0;

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) + "\" height=\"" + num(height) +
           "\" viewBox=\"0 0 " + num(kWidth) + " " + num(height) + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += text(kWidth / 2, 28, spec.title, "text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\"");
    if (!spec.subtitle.empty()) svg += text(kWidth / 2, 50, spec.subtitle, "text-anchor=\"middle\" fill=\"#444\"");

    // Grid and left axis: win rate in percent.
    for (int percent = 0; percent <= 100; percent += 20) {
        const double y = rateY(percent / 100.0);
        svg += line(kLeft, y, kRight, y, "stroke=\"#e4e4e4\"");
        svg += line(kLeft - 5, y, kLeft, y, "stroke=\"black\"");
        // The y of a text is its baseline, so 4 units down brings the label about level with its
        // tick.
        svg += text(kLeft - 8, y + 4, std::to_string(percent) + "%", "text-anchor=\"end\"");
    }
    svg += line(kLeft, kTop, kLeft, kBottom, "stroke=\"black\"");
    svg += text(22, (kTop + kBottom) / 2, "win rate (dots; bars: 95% interval)",
                "text-anchor=\"middle\" transform=\"rotate(-90 22 " + num((kTop + kBottom) / 2) + ")\"");
    // Right axis: mean stars.
    for (int half = 0; half <= 6; ++half) {
        const double stars = half / 2.0;
        const double y = starsY(stars);
        svg += line(kRight, y, kRight + 5, y, "stroke=\"black\"");
        svg += text(kRight + 8, y + 4, tickLabel(stars));
    }
    svg += line(kRight, kTop, kRight, kBottom, "stroke=\"black\"");
    svg += text(
        kWidth - 22, (kTop + kBottom) / 2, "mean stars (squares)",
        "text-anchor=\"middle\" transform=\"rotate(90 " + num(kWidth - 22) + " " + num((kTop + kBottom) / 2) + ")\"");
    // Bottom axis.
    svg += line(kLeft, kBottom, kRight, kBottom, "stroke=\"black\"");
    if (categorical) {
        for (std::size_t i = 0; i < spec.categories.size(); ++i) {
            const double x = xs(static_cast<double>(i));
            svg += line(x, kBottom, x, kBottom + 5, "stroke=\"black\"");
            svg += text(x, kBottom + 20, spec.categories[i], "text-anchor=\"middle\"");
        }
    } else {
        // The step comes from the padded range: 4.4..25.6 spans 21.2, which gives step 5 and ticks
        // at 5, 10 .. 25. The first tick is the lowest multiple of the step inside the range.
        const double step = niceStep(xs.max - xs.min);
        // The small tolerance keeps a tick at the right end from being lost to rounding.
        for (double v = std::ceil(xs.min / step) * step; v <= xs.max + 1e-9; v += step) {
            const double x = xs(v);
            svg += line(x, kBottom, x, kBottom + 5, "stroke=\"black\"");
            svg += text(x, kBottom + 20, tickLabel(v), "text-anchor=\"middle\"");
        }
    }
    svg += text((kLeft + kRight) / 2, kBottom + 44, spec.xLabel, "text-anchor=\"middle\" font-weight=\"bold\"");

    const std::size_t count = spec.lines.size();
    for (std::size_t n = 0; n < count; ++n) {
        const ChartLine& series = spec.lines[n];
        const std::string colour = kColours[n % std::size(kColours)];
        // Lines side by side are moved apart a little so that their error bars do not cover each other.
        const double shift = (static_cast<double>(n) - (static_cast<double>(count) - 1.0) / 2.0) * 5.0;
        auto px = [&](const ChartPoint& p) { return xs(p.x) + shift; };
        // Categories have no values between them, so nothing joins their points. A single point
        // has nothing to join either and gets only its markers.
        if (!categorical && series.points.size() >= 2) {
            std::string band;
            // The outline runs along the upper limits from first to last point and back along the
            // lower ones, so the polygon closes without crossing itself. This needs the points in
            // order of x, as they are joined in the order given.
            for (const ChartPoint& p : series.points) band += num(px(p)) + "," + num(rateY(p.high)) + " ";
            for (auto it = series.points.rbegin(); it != series.points.rend(); ++it) {
                band += num(px(*it)) + "," + num(rateY(it->low)) + " ";
            }
            svg += "<polygon points=\"" + band + "\" fill=\"" + colour + "\" fill-opacity=\"0.15\" stroke=\"none\"/>\n";
            std::string rate;
            std::string stars;
            for (const ChartPoint& p : series.points) {
                rate += num(px(p)) + "," + num(rateY(p.winRate)) + " ";
                stars += num(px(p)) + "," + num(starsY(p.meanStars)) + " ";
            }
            svg += "<polyline points=\"" + rate + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n";
            svg += "<polyline points=\"" + stars + "\" fill=\"none\" stroke=\"" + colour +
                   "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n";
        }
        for (const ChartPoint& p : series.points) {
            const double x = px(p);
            const std::string stroke = "stroke=\"" + colour + "\" stroke-width=\"1.2\"";
            // The error bar and its two caps come before the markers, so that the dot and the
            // square stay on top.
            svg += line(x, rateY(p.low), x, rateY(p.high), stroke);
            svg += line(x - 4, rateY(p.low), x + 4, rateY(p.low), stroke);
            svg += line(x - 4, rateY(p.high), x + 4, rateY(p.high), stroke);
            // The text shown when hovering over the dot. With categories, x must be a valid index
            // from 0 up to their number less one, as the lookup is not checked.
            const std::string label = (series.name.empty() ? "" : series.name + ", ") +
                                      (categorical ? spec.categories[static_cast<std::size_t>(p.x)] : tickLabel(p.x)) +
                                      ": win rate " + num(100 * p.winRate) + "% (" + num(100 * p.low) + "-" +
                                      num(100 * p.high) + "%), mean stars " + num(p.meanStars);
            svg += "<circle cx=\"" + num(x) + "\" cy=\"" + num(rateY(p.winRate)) + "\" r=\"4\" fill=\"" + colour +
                   "\"><title>" + escape(label) + "</title></circle>\n";
            // Without joining lines a star marker beside its win rate, not on top of it.
            const double starsX = categorical ? x + 12 : x;
            // Going back by half of the 7-unit side centres the square on its point.
            svg += "<rect x=\"" + num(starsX - 3.5) + "\" y=\"" + num(starsY(p.meanStars) - 3.5) +
                   "\" width=\"7\" height=\"7\" fill=\"white\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
        }

        // Legend row: the win-rate key and the mean-stars key of this line.
        const double y = kLegendTop + kLegendRow * static_cast<double>(n);
        const std::string name = series.name.empty() ? "" : series.name + ": ";
        svg += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(y - 9) + "\" width=\"28\" height=\"12\" fill=\"" + colour +
               "\" fill-opacity=\"0.15\"/>\n";
        svg += line(kLeft, y - 3, kLeft + 28, y - 3, "stroke=\"" + colour + "\" stroke-width=\"2\"");
        svg += "<circle cx=\"" + num(kLeft + 14) + "\" cy=\"" + num(y - 3) + "\" r=\"4\" fill=\"" + colour + "\"/>\n";
        svg += text(kLeft + 36, y + 1, name + "win rate, 95% interval");
        // The mean-stars key starts at x = 450, just right of the plot's middle, in the same
        // column for each row.
        const double second = (kLeft + kRight) / 2 + 20;
        svg += line(second, y - 3, second + 28, y - 3,
                    "stroke=\"" + colour + "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
        svg += "<rect x=\"" + num(second + 10.5) + "\" y=\"" + num(y - 6.5) +
               "\" width=\"7\" height=\"7\" fill=\"white\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
        svg += text(second + 36, y + 1, name + "mean stars (right axis)");
    }
    svg += "</svg>\n";
    return svg;
}

namespace {

// Sizes of the heat map. The left margin holds the row labels and the turned axis title; the gap
// under each panel holds its column labels, its axis title and the name of the next panel.
constexpr double kHeatLeft = 110.0;
constexpr double kHeatTop = 80.0;
constexpr double kPanelGap = 70.0;
constexpr double kMaxCell = 64.0;
constexpr double kMinCell = 26.0;
constexpr double kHeatKeyWidth = 240.0;

// From red (no wins) over yellow (half) to green (every battle won).
std::string heatColour(double rate) {
    // Clamping first keeps each channel within 0..255, so two hex digits suffice and the text fits
    // the buffer exactly.
    const double r = std::clamp(rate, 0.0, 1.0);
    const auto channel = [](double a, double b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    int red = 0;
    int green = 0;
    int blue = 0;
    // Each half of the range is stretched to 0..1 and blended between two colours; both halves
    // meet at the same yellow. A rate of 0.25 is halfway from red to yellow: 233, 134, 65, or
    // #e98641.
    if (r < 0.5) {
        red = channel(215, 250, r * 2.0);
        green = channel(48, 220, r * 2.0);
        blue = channel(39, 90, r * 2.0);
    } else {
        red = channel(250, 26, (r - 0.5) * 2.0);
        green = channel(220, 152, (r - 0.5) * 2.0);
        blue = channel(90, 80, (r - 0.5) * 2.0);
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", red, green, blue);
    return buffer;
}

// Whole percents keep the text short enough for narrow cells.
std::string wholePercent(double rate) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.0f%%", 100.0 * rate);
    return buffer;
}

std::string rect(double x, double y, double w, double h, const std::string& attributes) {
    return "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\" " +
           attributes + "/>\n";
}

}  // namespace

// Panels are stacked downwards and share the same rows, columns and cell size; the colour key
// comes below the last one.
std::string renderHeatMapSvg(const HeatMapSpec& spec) {
    // Counting at least one column and one row avoids dividing by zero for an empty grid.
    const double columns = static_cast<double>(std::max<std::size_t>(spec.columns.size(), 1));
    const double rows = static_cast<double>(std::max<std::size_t>(spec.rows.size(), 1));
    // Cells share the 710 units available but stay within 26..64: 5 columns get 64 each, 20 get
    // 35.5, and 40 are held at 26.
    const double cellWidth = std::clamp((kWidth - kHeatLeft - 40.0) / columns, kMinCell, kMaxCell);
    const double cellHeight = std::clamp(320.0 / rows, kMinCell, kMaxCell * 0.6);
    const double gridWidth = cellWidth * columns;
    const double gridHeight = cellHeight * rows;
    const double panelHeight = gridHeight + kPanelGap;
    // Once cells have reached their smallest width the picture grows instead: 40 columns take 1040
    // units, making it 1190 wide.
    const double width = std::max(kWidth, kHeatLeft + gridWidth + 40.0);
    const double keyTop = kHeatTop + panelHeight * static_cast<double>(spec.panels.size()) + 10.0;
    const double height = keyTop + 50.0;
    // The font follows the cell width between 9 and 14, so that percentages fit narrow cells and
    // do not look oversized in wide ones.
    const double fontSize = std::clamp(cellWidth / 3.6, 9.0, 14.0);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
           "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += text(width / 2, 28, spec.title, "text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\"");
    if (!spec.subtitle.empty()) svg += text(width / 2, 50, spec.subtitle, "text-anchor=\"middle\" fill=\"#444\"");

    for (std::size_t p = 0; p < spec.panels.size(); ++p) {
        const HeatMapPanel& panel = spec.panels[p];
        const double top = kHeatTop + panelHeight * static_cast<double>(p);
        const double bottom = top + gridHeight;
        svg += text(kHeatLeft, top - 8, panel.name, "font-weight=\"bold\"");
        for (std::size_t row = 0; row < spec.rows.size(); ++row) {
            // Rows are placed from the bottom up, so the first row is the lowest, as on a usual y
            // axis.
            const double y = bottom - cellHeight * static_cast<double>(row + 1);
            svg += text(kHeatLeft - 8, y + cellHeight / 2 + 4, tickLabel(spec.rows[row]), "text-anchor=\"end\"");
            for (std::size_t column = 0; column < spec.columns.size(); ++column) {
                const double x = kHeatLeft + cellWidth * static_cast<double>(column);
                // Cells are stored row by row: with 5 columns, row 2 and column 3 (both from 0)
                // are cell 13. The order must match how the panel was filled.
                const std::size_t cell = row * spec.columns.size() + column;
                // A panel with too few cells is not read past its end; the rest are drawn like
                // cells without a rate, grey with a dash.
                const std::optional<double> rate = cell < panel.cells.size() ? panel.cells[cell] : std::nullopt;
                const std::string value = rate ? wholePercent(*rate) : "-";
                svg += rect(x, y, cellWidth, cellHeight,
                            "fill=\"" + (rate ? heatColour(*rate) : std::string("#dddddd")) +
                                "\" stroke=\"white\" stroke-width=\"1\"");
                // The offset of about a third of the font size puts the digits in the middle of
                // the cell, since y is the baseline.
                svg += text(x + cellWidth / 2, y + cellHeight / 2 + fontSize * 0.35, value,
                            "text-anchor=\"middle\" font-size=\"" + num(fontSize) + "\"");
            }
        }
        for (std::size_t column = 0; column < spec.columns.size(); ++column) {
            const double x = kHeatLeft + cellWidth * (static_cast<double>(column) + 0.5);
            svg += text(x, bottom + 16, tickLabel(spec.columns[column]), "text-anchor=\"middle\"");
        }
        svg += text(kHeatLeft + gridWidth / 2, bottom + 36, spec.xLabel, "text-anchor=\"middle\" font-weight=\"bold\"");
        const double middle = (top + bottom) / 2;
        svg += text(28, middle, spec.yLabel,
                    "text-anchor=\"middle\" font-weight=\"bold\" transform=\"rotate(-90 28 " + num(middle) + ")\"");
    }

    // The colour key: win rate from 0 to 100 %.
    for (int step = 0; step < 20; ++step) {
        // Twenty strips of 12 units, each half a unit wider so that no white seams show between
        // them. Each has the colour of its middle, from 0.025 to 0.975, through the same function
        // as the cells, so key and cells cannot differ.
        svg += rect(kHeatLeft + kHeatKeyWidth * step / 20.0, keyTop, kHeatKeyWidth / 20.0 + 0.5, 14,
                    "fill=\"" + heatColour((step + 0.5) / 20.0) + "\"");
    }
    svg += text(kHeatLeft, keyTop + 30, "0%", "text-anchor=\"middle\"");
    svg += text(kHeatLeft + kHeatKeyWidth / 2, keyTop + 30, "50%", "text-anchor=\"middle\"");
    svg += text(kHeatLeft + kHeatKeyWidth, keyTop + 30, "100%", "text-anchor=\"middle\"");
    svg += text(kHeatLeft + kHeatKeyWidth + 16, keyTop + 12, "win rate (written in each cell; grey: no battle ended)");
    svg += "</svg>\n";
    return svg;
}

}  // namespace app
