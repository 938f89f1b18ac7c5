#pragma once
// The common base of the view kit's components (views, labels, images, buttons). Every element is
// known to the UI system from the moment it is made, whether its object is active or not, so that
// the system can list the elements of a scene in creation order. An element is named by its scene
// object's name.

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class UIElement : public Component {
public:
    ~UIElement() override;

    const std::string& name() const;
    // Shown on screen: enabled and on an object active in the hierarchy (a view: its object active).
    virtual bool isShown() const { return isActiveAndEnabled(); }
    // Position in the order elements were made (the order the UI system lists them in).
    std::uint64_t creationIndex() const { return creationIndex_; }

    // Every element alive, of every engine, by creation index. Main thread only.
    static const std::map<std::uint64_t, UIElement*>& all();

protected:
    UIElement();
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

private:
    std::uint64_t creationIndex_;
};

}  // namespace engine
