// How the view kit is drawn in a window of this process: text and pictures follow the scales and
// fades of their panels, a button lights up only once the pointer has moved over it (a locked one
// never), a pop-up hides the pop-ups beneath it, and an effect placed on a button is drawn there,
// above the views.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>

#include "OnDisplay.h"
#include "PictureCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIView.h"

namespace {

using engine::Vec2;
using window_test::OnDisplay;

engine::GameObject* placed(engine::Engine& engine, const std::string& name, engine::GameObject* parent, Vec2 anchor,
                           Vec2 offset, Vec2 size) {
    engine::GameObject* object = engine.createObject(name, parent);
    object->addComponent<engine::RectLayout>()->place(anchor, offset, size);
    return object;
}

engine::UIImage* plain(engine::GameObject* object, const engine::Color& color) {
    auto* image = object->addComponent<engine::UIImage>();
    image->color = color;
    return image;
}

// Mean brightness (0 to 255) of the pixels in the rectangle.
double brightness(const engine::Picture& picture, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = window_test::pixelAt(picture, x, y);
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        }
    }
    return sum / static_cast<double>((x1 - x0) * (y1 - y0));
}

// Pixels that are clearly green (the test's marker colour), in the rectangle.
std::size_t greenPixels(const engine::Picture& picture, int x0, int y0, int x1, int y1) {
    std::size_t count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = window_test::pixelAt(picture, x, y);
            if (p[1] > p[0] + 40 && p[1] > p[2] + 40) ++count;
        }
    }
    return count;
}

// A result panel growing in: its title is squashed and shrunk with it, and fades with a faded
// panel, instead of being written at full size over a panel of no height.
TEST_F(OnDisplay, PanelTextFollowsThePanelsScaleAndFade) {
    engine::GameObject* panel = placed(*engine_, "popupPanel", nullptr, Vec2(0.5f), Vec2(0.0f), Vec2(800.0f, 300.0f));
    engine::UIImage* face = plain(panel, engine::Color(0.1f, 0.1f, 0.15f, 1.0f));
    auto* title = placed(*engine_, "title", panel, Vec2(0.5f), Vec2(0.0f), Vec2(760.0f, 200.0f))
                      ->addComponent<engine::UILabel>("Stage Complete!");
    title->fontSize = 90.0f;
    const auto whiteInPanel = [&](const std::string& name) {
        return window_test::pixelsNear(shoot(name), 255, 255, 255, 40, 240, 210, 1040, 510);
    };
    const std::size_t full = whiteInPanel("panel_full");
    ASSERT_GT(full, 3000u);
    const struct {
        float x, y, alpha;
        double least, most;  // white pixels as a share of the full-size title's
    } cases[] = {
        {1.0f, 0.0f, 1.0f, 0.0, 0.01},  // the pop-up's start, scale (1, 0, 1): nothing of the title
        {1.0f, 0.5f, 1.0f, 0.3, 0.7},   // half way up: half the height
        {0.5f, 0.5f, 1.0f, 0.1, 0.4},   // a quarter of the area
        {1.0f, 1.0f, 0.3f, 0.0, 0.05},  // faded to 0.3 with its panel: no longer white
    };
    for (const auto& c : cases) {
        panel->transform().setLocalScale(engine::Vec3(c.x, c.y, 1.0f));
        face->setAlpha(c.alpha);
        const std::string name =
            "panel_" + std::to_string(c.x) + "_" + std::to_string(c.y) + "_" + std::to_string(c.alpha);
        const double share = static_cast<double>(whiteInPanel(name)) / static_cast<double>(full);
        EXPECT_GE(share, c.least) << name;
        EXPECT_LE(share, c.most) << name;
    }
}

// The window opens under a resting pointer and hears of it once: no button lights up until the
// pointer really moves. A locked stage's button never lights up.
TEST_F(OnDisplay, ButtonsLightUpOnlyOnceThePointerMovesAndNeverWhenLocked) {
    frames(2);  // the window hears where the pointer rests, if it rests over the window
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const Vec2 size = windowSize();
    const Vec2 rest(std::clamp(static_cast<float>(x), 150.0f, size.x - 450.0f),
                    std::clamp(static_cast<float>(y), 100.0f, size.y - 100.0f));
    const auto button = [&](const char* name, const char* sprite, Vec2 at) {
        engine::GameObject* object = placed(*engine_, name, nullptr, Vec2(0.0f), at, Vec2(240.0f, 160.0f));
        object->addComponent<engine::UIImage>(sprite);
        object->addComponent<engine::UIButton>("selectStage", name);
    };
    button("open", "stage_default", rest);
    button("locked", "stage_locked", rest + Vec2(300.0f, 0.0f));
    const auto faces = [&](const std::string& name) {
        const engine::Picture picture = shoot(name);
        const int cx = static_cast<int>(rest.x), cy = static_cast<int>(rest.y);
        return std::pair<double, double>(brightness(picture, cx - 100, cy - 60, cx + 100, cy + 50),
                                         brightness(picture, cx + 200, cy - 60, cx + 400, cy + 50));
    };
    const auto [open, locked] = faces("buttons_resting");

    movePointer(rest);  // where the pointer rests: told again, it has not moved
    const auto [openResting, lockedResting] = faces("buttons_pointer_resting");
    EXPECT_NEAR(openResting, open, 0.5);
    movePointer(rest + Vec2(10.0f, 4.0f));
    EXPECT_GT(faces("buttons_open_hovered").first, open + 8.0);
    movePointer(rest + Vec2(300.0f, 0.0f));
    const auto [openAfter, lockedHovered] = faces("buttons_locked_hovered");
    EXPECT_NEAR(openAfter, open, 0.5);
    EXPECT_NEAR(lockedHovered, locked, 0.5);
    (void)lockedResting;
}

// A pop-up opened over another hides it: nothing of the panel beneath shows around the one on
// top, and it is back once the top one closes.
TEST_F(OnDisplay, APopupHidesThePopupBeneathIt) {
    const auto popup = [&](const char* name, Vec2 size) {
        engine::GameObject* object = engine_->createObject(name);
        object->addComponent<engine::RectLayout>();
        auto* view = object->addComponent<engine::UIView>();
        view->modal = true;
        plain(placed(*engine_, std::string(name) + "_Backdrop", object, Vec2(0.5f), Vec2(0.0f), Vec2(4000.0f)),
              engine::Color(0.0f, 0.0f, 0.0f, 0.6f));
        plain(placed(*engine_, std::string(name) + "_Panel", object, Vec2(0.5f), Vec2(0.0f), size),
              engine::Color(0.2f, 0.25f, 0.35f, 0.9f));
        return object;
    };
    engine::GameObject* beneath = popup("viewResult", Vec2(900.0f, 500.0f));
    // The result's stars, wider than the offer's panel.
    plain(placed(*engine_, "star", beneath, Vec2(0.5f), Vec2(-380.0f, 0.0f), Vec2(100.0f, 100.0f)),
          engine::Color(0.1f, 1.0f, 0.1f, 1.0f));
    engine::GameObject* above = popup("viewOffer", Vec2(400.0f, 300.0f));
    const Vec2 c = windowSize() * 0.5f;
    const auto starPixels = [&](const std::string& name) {
        return greenPixels(shoot(name), static_cast<int>(c.x) - 460, static_cast<int>(c.y) - 80,
                           static_cast<int>(c.x) - 300, static_cast<int>(c.y) + 80);
    };
    EXPECT_EQ(starPixels("popup_over_popup"), 0u);
    above->setActive(false);
    EXPECT_GT(starPixels("popup_alone"), 5000u);
}

// A burst placed on a button is drawn around that button, over a panel drawn after the button.
TEST_F(OnDisplay, AnEffectPlacedOnAButtonIsDrawnThereAboveTheViews) {
    engine::GameObject* canvas = engine_->createObject("canvas");
    canvas->addComponent<engine::RectLayout>();
    engine::GameObject* button =
        placed(*engine_, "btnUpgrade", canvas, Vec2(1.0f, 0.0f), Vec2(-200.0f, 150.0f), Vec2(160.0f, 60.0f));
    button->addComponent<engine::UIImage>("button");
    button->addComponent<engine::UIButton>("pressUpgradeHPButton");
    plain(placed(*engine_, "cover", canvas, Vec2(1.0f, 0.0f), Vec2(-200.0f, 150.0f), Vec2(400.0f, 300.0f)),
          engine::Color(0.15f, 0.15f, 0.2f, 1.0f));
    const engine::Template burst{"StarBurst2D", [](engine::GameObject& root) {
                                     auto* particles = root.addComponent<engine::ParticleSystem>(0.8f);
                                     particles->startColor = engine::Color(0.1f, 1.0f, 0.1f, 1.0f);
                                     particles->play();
                                 }};
    engine::RectLayout::instantiateOver(burst, *button);
    frames(8);
    const engine::Picture picture = shoot("burst");
    const int w = picture.width;
    const std::size_t near = greenPixels(picture, w - 400, 0, w, 300);
    EXPECT_GT(near, 800u);
    EXPECT_LT(greenPixels(picture, 0, 0, w, picture.height) - near, near / 20);
}

}  // namespace
