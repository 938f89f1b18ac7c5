#pragma once
// The markup of rich-text labels, split into runs of one colour: <color=#RRGGBB>, <color=#RRGGBBAA>
// and a few colour names, <b>, <i> and <size=N>; unknown tags are shown as they are. Line breaks
// end a line.

#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color{1.0f};
    bool bold = false;
    float size = 0.0f;  // 0: the label's size
};

using TextLine = std::vector<TextRun>;

// Plain labels give one run per line; rich ones follow their markup.
std::vector<TextLine> splitText(const std::string& text, const Color& base, bool rich);

}  // namespace engine
