#pragma once
// The store manager's result views (viewSuccess, viewFail, viewNoConnection): each a pop-up with
// its title, its line of text and a close button bound to the manager's operation.

#include <string>

#include "content/ScreenBuilder.h"

namespace com::FarrowTK {
class StoreManagerBase;
}

namespace content {

// How a screen draws the three views; each view brings its own title, text and close operation.
struct StoreResultViewsDef {
    PopupDef popup{};
    LabelDef text{};
    ButtonDef close{};
    std::string successText{};  // what the thank-you notice says has arrived
};

void buildStoreResultViews(ScreenBuilder& ui, engine::GameObject* canvas, com::FarrowTK::StoreManagerBase& store,
                           const StoreResultViewsDef& def);

}  // namespace content
