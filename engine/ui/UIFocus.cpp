/*
 * Finds which buttons can take the focus and moves it among them. Each query walks the scene
 * afresh: the covering objects are listed in draw order, each button's centre is tested from the
 * top-most cover down, and the buttons that pass form the list that moves and presses work on.
 * Only the focused button is kept between calls, so a change of screen needs no notice here.
 * `back()` goes another way: it chooses among the shown, clickable buttons without the covering
 * test.
 */
#include "engine/ui/UIFocus.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

constexpr ScreenRect kReferenceScreen{0.0f, 0.0f, 1280.0f, 720.0f};

// An object that covers what is under it (a shown image or button), with the button it belongs
// to (its own, or an enclosing one's).
struct Cover {
    const GameObject* object = nullptr;
    // Null for an image outside any button: such a cover blocks what lies beneath it and can't be
    // focused itself.
    UIButton* owner = nullptr;
    ScreenRect rect;
};

Vec2 centre(const ScreenRect& r) { return {r.x + 0.5f * r.width, r.y + 0.5f * r.height}; }
// The right and bottom edges are excluded, so of two rectangles that touch, only one holds a point
// on the shared edge.
bool contains(const ScreenRect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

// Adds the object before its children, so that children count as drawn over it. An inactive object
// ends the walk there, along with everything under it.
void collect(GameObject& object, UIButton* enclosing, std::vector<Cover>& out) {
    if (!object.activeSelf() || object.isDestroyed()) return;
    UIButton* button = object.getComponent<UIButton>();
    // A button that isn't shown owns nothing: its images fall to the enclosing button, if there is
    // one.
    if (button && !button->isShown()) button = nullptr;
    UIButton* owner = button ? button : enclosing;
    bool covers = button != nullptr;
    for (const UIImage* image : object.getComponents<UIImage>()) covers = covers || image->isShown();
    if (covers) out.push_back(Cover{&object, owner, RectLayout::screenRect(object, kReferenceScreen)});
    for (Transform* child : object.transform().children()) collect(child->gameObject(), owner, out);
}

// Everything that covers, in the order the views are drawn: the roots holding shown elements in
// the order their first element was made, each depth first.
std::vector<Cover> drawOrder(Engine& engine) {
    std::vector<GameObject*> roots;
    // Elements come in creation order, so a root takes its place from its earliest shown element;
    // later elements of the same root are skipped by the search below.
    for (UIElement* element : engine.system<UISystem>().elements<UIElement>(UISystem::Which::Visible)) {
        Transform* t = &element->gameObject().transform();
        while (t->parent()) t = t->parent();
        if (std::find(roots.begin(), roots.end(), &t->gameObject()) == roots.end()) roots.push_back(&t->gameObject());
    }
    std::vector<Cover> covers;
    for (GameObject* root : roots) collect(*root, nullptr, covers);
    return covers;
}

ScreenRect rectOf(const UIButton& button) { return RectLayout::screenRect(button.gameObject(), kReferenceScreen); }

// How far a button lies from the focused one: the gap between their rectangles along the
// direction and across it (0 where they overlap).
struct Distance {
    float along = 0.0f;
    float across = 0.0f;
    bool inLine = false;  // they overlap across the direction (not merely touch)
};

// Compares centres, with y growing downwards. The margin of one unit keeps buttons of practically
// the same row or column from counting as ahead of each other.
bool ahead(const ScreenRect& from, const ScreenRect& to, FocusMove move) {
    const Vec2 a = centre(from), b = centre(to);
    switch (move) {
        case FocusMove::Up: return b.y < a.y - 1.0f;
        case FocusMove::Down: return b.y > a.y + 1.0f;
        case FocusMove::Left: return b.x < a.x - 1.0f;
        case FocusMove::Right: return b.x > a.x + 1.0f;
        default: return false;
    }
}

// For spans 0 to 100 and 130 to 200 the gap is 130 - 100 = 30; spans that overlap give negative
// differences, which the 0 replaces.
float gap(float firstStart, float firstEnd, float secondStart, float secondEnd) {
    return std::max({0.0f, secondStart - firstEnd, firstStart - secondEnd});
}

// Negative when the spans are apart: 0 to 100 and 130 to 200 give 100 - 130 = -30. Spans that
// touch give 0, which is below the 0.5 needed to be in line.
float overlap(float firstStart, float firstEnd, float secondStart, float secondEnd) {
    return std::min(firstEnd, secondEnd) - std::max(firstStart, secondStart);
}

Distance distance(const ScreenRect& from, const ScreenRect& to, FocusMove move) {
    const float horizontal = gap(from.x, from.x + from.width, to.x, to.x + to.width);
    const float vertical = gap(from.y, from.y + from.height, to.y, to.y + to.height);
    if (move == FocusMove::Up || move == FocusMove::Down) {
        return {vertical, horizontal, overlap(from.x, from.x + from.width, to.x, to.x + to.width) > 0.5f};
    }
    return {horizontal, vertical, overlap(from.y, from.y + from.height, to.y, to.y + to.height) > 0.5f};
}

}  // namespace

// Because `drawOrder()` lists covers from back to front, the order of the result is also the order
// that Next and Previous follow.
std::vector<UIButton*> UIFocus::reachableButtons() const {
    const std::vector<Cover> covers = drawOrder(engine_);
    std::vector<UIButton*> reachable;
    for (const Cover& cover : covers) {
        UIButton* button = cover.owner;
        // A button's own images carry it as owner too; only the cover made for the button's own
        // object is tested, so no button is listed twice.
        if (!button || cover.object != &button->gameObject() || !button->canClick()) continue;
        const Vec2 at = centre(cover.rect);
        // From the front backwards, the first cover holding the centre decides. An icon inside the
        // button has the button as owner and doesn't block it; a backdrop, or another button,
        // does.
        for (auto top = covers.rbegin(); top != covers.rend(); ++top) {
            if (!contains(top->rect, at)) continue;
            if (top->owner == button) reachable.push_back(button);
            break;
        }
    }
    return reachable;
}

// The stored reference is left alone, so a button that was covered for a while is focused again
// once it's uncovered, unless a move has changed the focus in between.
UIButton* UIFocus::focused() const {
    UIButton* button = focused_.get();
    if (!button) return nullptr;
    const std::vector<UIButton*> reachable = reachableButtons();
    return std::find(reachable.begin(), reachable.end(), button) != reachable.end() ? button : nullptr;
}

UIButton* UIFocus::move(FocusMove move) {
    const std::vector<UIButton*> reachable = reachableButtons();
    if (reachable.empty()) {
        focused_.reset();
        return nullptr;
    }
    const auto current = std::find(reachable.begin(), reachable.end(), focused_.get());
    // With no reachable focus the direction is ignored: whatever the move, the first button takes
    // the focus.
    if (current == reachable.end()) {
        focused_ = Ref<UIButton>(reachable.front());
        return reachable.front();
    }
    const std::size_t index = static_cast<std::size_t>(current - reachable.begin());
    // Stays the choice when nothing lies in the direction asked for, so the focus doesn't wrap at
    // an edge of the screen.
    UIButton* chosen = *current;
    if (move == FocusMove::Next) {
        chosen = reachable[(index + 1) % reachable.size()];
    } else if (move == FocusMove::Previous) {
        // The size is added before subtracting because the index is unsigned: from index 0 of 3
        // this gives (0 + 3 - 1) % 3 = 2, the last.
        chosen = reachable[(index + reachable.size() - 1) % reachable.size()];
    } else {
        // Buttons in line with the focused one (overlapping it across the direction) come first;
        // among them, and then among the rest, the nearest, a step across counting double.
        const ScreenRect from = rectOf(**current);
        float best = std::numeric_limits<float>::max();
        bool bestInLine = false;
        for (UIButton* candidate : reachable) {
            const ScreenRect to = rectOf(*candidate);
            if (candidate == *current || !ahead(from, to, move)) continue;
            const Distance d = distance(from, to, move);
            const bool inLine = d.inLine;
            // A button 100 away and directly ahead scores 100; one 40 ahead but 50 to the side
            // scores 40 + 2 * 50 = 140 and loses.
            const float score = d.along + 2.0f * d.across;
            // The first in-line candidate replaces one out of line whatever their scores. On equal
            // scores the one drawn earlier stays, as the comparison is strict.
            if ((inLine && !bestInLine) || (inLine == bestInLine && score < best)) {
                chosen = candidate;
                best = score;
                bestInLine = inLine;
            }
        }
    }
    focused_ = Ref<UIButton>(chosen);
    return chosen;
}

bool UIFocus::press() {
    if (UIButton* button = focused()) return button->click();
    // `focused()` found nothing reachable, so this move lands on the first button; Next has no
    // effect of its own here.
    move(FocusMove::Next);
    return false;
}

bool UIFocus::back() {
    std::vector<UIButton*> buttons;
    for (UIButton* button : engine_.system<UISystem>().elements<UIButton>(UISystem::Which::Visible)) {
        if (button->canClick()) buttons.push_back(button);
    }
    UIButton* button = backButton(buttons);
    return button && button->click();
}

}  // namespace engine

namespace engine {

// True says that the action belongs to the screen, not that it had an effect: a press that clicks
// nothing still counts as handled.
bool UIFocus::act(PlayerAction action) {
    switch (action) {
        case PlayerAction::Up: move(FocusMove::Up); return true;
        case PlayerAction::Down: move(FocusMove::Down); return true;
        case PlayerAction::Left: move(FocusMove::Left); return true;
        case PlayerAction::Right: move(FocusMove::Right); return true;
        case PlayerAction::Next: move(FocusMove::Next); return true;
        case PlayerAction::Previous: move(FocusMove::Previous); return true;
        case PlayerAction::Press: press(); return true;
        case PlayerAction::Back: back(); return true;
        case PlayerAction::Slower:
        case PlayerAction::Faster: return false;
    }
    return false;
}

}  // namespace engine
