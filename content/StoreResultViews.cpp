/*
 * Builds the store's three result notices from one table, so they differ only in their texts,
 * field and close operation. For each row the view is stored in the manager first, because the
 * pop-up is then built under that view's object.
 */
#include "content/StoreResultViews.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIView.h"
#include "services/StoreManagerBase.h"

namespace content {

void buildStoreResultViews(ScreenBuilder& ui, engine::GameObject* canvas, com::FarrowTK::StoreManagerBase& store,
                           const StoreResultViewsDef& def) {
    using com::FarrowTK::StoreManagerBase;
    // Pointers to members let one loop fill three separate fields of the manager. The close
    // operation is a plain string, so the compiler does not check it against the manager.
    const struct {
        engine::Ref<engine::UIView> StoreManagerBase::*field;
        const char* name;
        const char* title;
        std::string text;
        const char* closeOperation;
    } views[] = {
        {&StoreManagerBase::viewSuccess, "viewSuccess", "Thank You!", def.successText, "hideViewSuccess"},
        {&StoreManagerBase::viewFail, "viewFail", "Purchase Failed", "The purchase did not go through.",
         "hideViewFail"},
        {&StoreManagerBase::viewNoConnection, "viewNoConnection", "No Connection", "The store cannot be reached.",
         "hideViewNoConnection"},
    };
    for (const auto& v : views) {
        store.*v.field = ui.view(v.name, canvas);
        // The shared definitions are copied before they are changed, so no text carries over from
        // one view to the next.
        PopupDef popup = def.popup;
        popup.title = v.title;
        engine::GameObject* panel =
            ui.popup(&(store.*v.field)->gameObject(), std::string("popupPanel_") + v.name, popup).panel;
        LabelDef text = def.text;
        text.text = v.text;
        ui.label(std::string("text_") + v.name, panel, text);
        ButtonDef close = def.close;
        close.operation = v.closeOperation;
        ui.button(std::string("btnHide_") + v.name, panel, close);
    }
}

}  // namespace content
