#pragma once
// Steps on references a scene may leave empty (a field the layout did not fill, an object since
// destroyed): each does nothing without its target.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"

namespace engine {

inline void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

// A component's object: a button, an image, a label.
template <class C>
void setActive(const Ref<C>& component, bool active) {
    if (C* c = component.get()) c->gameObject().setActive(active);
}

inline void show(const Ref<UIView>& view) {
    if (UIView* v = view.get()) v->show();
}

inline void hide(const Ref<UIView>& view) {
    if (UIView* v = view.get()) v->hide();
}

inline void setShown(const Ref<UIView>& view, bool shown) {
    if (UIView* v = view.get()) v->setVisible(shown);
}

inline void setText(const Ref<UILabel>& label, std::string text) {
    if (UILabel* l = label.get()) l->text = std::move(text);
}

}  // namespace engine
