#pragma once
// How the view kit's sprites are drawn: scenes name sprites ("coin", "button", "stageLocked"),
// the game says which drawn icon each name is. A sprite without a look is a rounded card of the
// image's colour with the sprite's name on it.

#include <map>
#include <string>

#include "engine/render/Color.h"

namespace engine {

struct SpriteLook {
    enum class Icon {
        Panel,   // a rounded panel with a rim
        Button,  // a raised button face
        Plain,   // a flat rectangle
        Coin,
        Gem,
        Star,
        StarEmpty,
        StarRow,
        Lock,
        Play,
        Pause,
        Video,
        Close,
        Back,
        Home,
        Gear,
        Cart,
        Soldier,
        Zombie,
        Beast,
        Frame,  // an outline only
        Text,   // the look's text only
    };
    Icon icon = Icon::Panel;
    Color color{0.0f};      // alpha 0: the image's own colour
    std::string text;       // drawn on the icon (Text, Panel and Button)
    int count = 0;          // StarRow: stars lit out of three
    bool onButton = false;  // the icon sits on a button face of its colour
    std::string picture{};  // a figure picture of the window's looks, drawn instead of the icon
    bool inert = false;     // a button showing it (a locked stage) does not light up under the pointer
};

struct UiLooks {
    std::map<std::string, SpriteLook> sprites;
    Color captionColor{1.0f, 1.0f, 1.0f, 1.0f};

    const SpriteLook* sprite(const std::string& name) const {
        auto it = sprites.find(name);
        return it == sprites.end() ? nullptr : &it->second;
    }
};

}  // namespace engine
