/*
 * Drives one engine in one window. runFrame empties the SDL event queue, steps the engine by the
 * clamped real time and has render collect the scene into drawList_, draw it, lay the views, the
 * open overlay and the HUD over it and swap. Keys and pads mostly become PlayerActions in act,
 * while the pointer goes to painter_ or, under an active overlay, is stored for the canvas the
 * overlay draws on. Over a framed battle, drags, the wheel and unclaimed arrow keys move its
 * camera; elsewhere the wheel zooms the picture.
 */
#include "engine/window/GameWindow.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/TimeScaleControl.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIFocus.h"
#include "engine/window/FigurePictures.h"
#include "engine/window/Gamepads.h"
#include "engine/window/GlApi.h"
#include "engine/window/ImGuiLayer.h"
#include "engine/window/PngFile.h"
#include "engine/window/SceneCollector.h"
#include "engine/window/SceneRenderer.h"
#include "engine/window/UiPainter.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

ImU32 u32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace

// The order matters: the ImGui layer is built on the open window, the pictures on the renderer and
// the painter on the ImGui layer. The members are declared in the same order, so they are
// destroyed in reverse and the window goes after all that was built on it.
GameWindow::GameWindow(GameWindowOptions options) : options_(std::move(options)) {
    window_ = std::make_unique<SdlWindow>(options_.window);
    imgui_ = std::make_unique<ImGuiLayer>(*window_);
    collector_ = std::make_unique<SceneCollector>(options_.looks);
    renderer_ = std::make_unique<SceneRenderer>();
    pictures_ = std::make_unique<FigurePictures>(options_.looks, *renderer_);
    painter_ = std::make_unique<UiPainter>(options_.ui, *imgui_);
    painter_->setPictures(pictures_.get());
    if (options_.audio) audio_ = SdlAudioBackend::open(options_.sounds, audioProblem_);
    if (audio_) audio_->setDirector(options_.soundDirector);
    if (options_.acceptInput) gamepads_ = std::make_unique<Gamepads>();
}

// Defaulted here because the header only declares several of the types its unique_ptrs hold, and
// deleting them needs the full definitions.
GameWindow::~GameWindow() = default;

void GameWindow::attach(Engine& engine) {
    if (audio_) engine.system<Audio>().setBackend(audio_);
}

// SDL gives null while no video driver is initialised, and a std::string must not be built from
// null.
std::string GameWindow::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

int GameWindow::lastDrawCalls() const { return renderer_->drawCalls(); }

// Searches from the last overlay added, so of several active ones the newest gets the input and is
// the one render draws.
WindowOverlay* GameWindow::activeOverlay() const {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if ((*it)->active()) return it->get();
    }
    return nullptr;
}

bool GameWindow::pollEvents(Engine& engine) {
    SDL_Event event;
    // Noted rather than returned at once, so the rest of the queue is still handled. Closing the
    // window counts even when acceptInput is off.
    bool open = true;
    while (SDL_PollEvent(&event)) {
        imgui_->processEvent(event);
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (options_.acceptInput) handleEvent(engine, event);
    }
    return open;
}

void GameWindow::pointerDown(Vec2 at) {
    pointer_ = at;
    pointerHeld_ = true;
    pressedAt_ = at;
    // An active overlay gets no call here: it learns of the press from pointerHeld_ and pressedAt_
    // at the next drawing.
    if (!activeOverlay()) painter_->pointerDown(at);
}

void GameWindow::pointerUp(Vec2 at) {
    pointer_ = at;
    pointerHeld_ = false;
    // Stays set until render has drawn, so a press and release that both fall between two frames
    // still reach the overlay.
    released_ = true;
    if (!activeOverlay()) {
        painter_->pointerUp(at);
    } else {
        // The press may have begun on a view before the overlay opened; cancelling keeps the
        // painter from holding on to it.
        painter_->pointerCancel();
    }
}

void GameWindow::setViewZoom(float zoom, Vec2 focus) { collector_->setViewZoom(zoom, focus); }

void GameWindow::back(Engine& engine) { act(engine, PlayerAction::Back); }

std::size_t GameWindow::gamepads() const { return gamepads_ ? gamepads_->count() : 0; }

void GameWindow::act(Engine& engine, PlayerAction action) {
    // The speed actions come before the overlay check, so they work while a dialog is open. The
    // focus moves do nothing then.
    if (action == PlayerAction::Slower) {
        engine.system<TimeScaleControl>().slower();
    } else if (action == PlayerAction::Faster) {
        engine.system<TimeScaleControl>().faster();
    } else if (WindowOverlay* overlay = activeOverlay()) {
        // A dialog above the screen takes Enter and Escape; the focus waits beneath.
        if (action == PlayerAction::Press) overlay->confirm();
        if (action == PlayerAction::Back) overlay->back();
    } else {
        engine.system<UIFocus>().act(action);
    }
}

void GameWindow::handleEvent(Engine& engine, const SDL_Event& event) {
    // An event that yields an action ends here. Device events give none and fall through to the
    // switch, which ignores them.
    if (gamepads_) {
        if (const auto action = gamepads_->handle(event)) {
            act(engine, *action);
            return;
        }
    }
    int width = 1, height = 1;
    window_->size(width, height);
    switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                if (!event.key.repeat) back(engine);
            } else if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                if (!event.key.repeat) window_->toggleFullscreen();
            } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                if (!event.key.repeat) act(engine, PlayerAction::Press);
            } else if (key == SDLK_TAB) {
                const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
                act(engine, shift ? PlayerAction::Previous : PlayerAction::Next);
            } else if ((key == SDLK_UP || key == SDLK_DOWN || key == SDLK_LEFT || key == SDLK_RIGHT) &&
                       (!collector_->framingActive() || engine.system<UIFocus>().focused())) {
                // The arrows pan a framed battle until a button has the focus.
                act(engine, key == SDLK_UP     ? PlayerAction::Up
                            : key == SDLK_DOWN ? PlayerAction::Down
                            : key == SDLK_LEFT ? PlayerAction::Left
                                               : PlayerAction::Right);
            } else if (key >= SDLK_1 && key <= SDLK_4 && !alt) {
                // The key codes of 1 to 4 are consecutive, so the difference is an index from 0 to
                // 3: the 3 key gives 2.
                engine.system<TimeScaleControl>().setSpeedIndex(static_cast<int>(key - SDLK_1));
            } else if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS) {
                engine.system<TimeScaleControl>().faster();
            } else if (key == SDLK_MINUS || key == SDLK_KP_MINUS) {
                engine.system<TimeScaleControl>().slower();
            } else if (key == SDLK_p && !event.key.repeat) {
                // Repeats are left out, or holding the key down would flip the pause on and off.
                engine.system<TimeScaleControl>().togglePause();
            } else if (key == SDLK_F3 && !event.key.repeat) {
                showStats_ = !showStats_;
            } else if (key == SDLK_0 || key == SDLK_KP_0) {
                collector_->setViewZoom(1.0f, Vec2(0.0f));
                collector_->framing().resetPlayer();
            } else if (collector_->framingActive() &&
                       (key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN)) {
                // Grows with the camera's distance, so a key press shifts the view by a similar
                // share at any zoom: 0.8 at distance 10, 1.6 at 20.
                const float step = 0.08f * collector_->framing().distance();
                collector_->framing().panBy(Vec2(key == SDLK_LEFT    ? -step
                                                 : key == SDLK_RIGHT ? step
                                                                     : 0.0f,
                                                 key == SDLK_UP     ? step
                                                 : key == SDLK_DOWN ? -step
                                                                    : 0.0f));
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.y == 0) break;
            if (collector_->framingActive()) {
                collector_->framing().zoomBy(-static_cast<float>(event.wheel.y));
                break;
            }
            // Zoom towards the pointer: the point under it stays where it is.
            const float before = collector_->viewZoom();
            // A notch multiplies the zoom by 1.15, so two notches up from 1 give 1.3225. The
            // factor stays between 1 (the whole picture) and 4.
            const float after = std::clamp(before * std::pow(1.15f, static_cast<float>(event.wheel.y)), 1.0f, 4.0f);
            // The pointer in picture coordinates, -1 to 1 with y up: in an 800 by 600 window,
            // (600, 150) becomes (0.5, 0.5).
            const Vec2 at(2.0f * pointer_.x / static_cast<float>(width) - 1.0f,
                          1.0f - 2.0f * pointer_.y / static_cast<float>(height));
            // The point under the pointer is focus + at / zoom. Going from 1 to 2 with at.x = 0.5
            // moves the focus by 0.5 * (1 - 0.5) = 0.25, and 0.25 + 0.5 / 2 is still 0.5. At the
            // limits before equals after, so the focus stays put.
            collector_->setViewZoom(after, collector_->viewFocus() + at * (1.0f / before - 1.0f / after));
            // Remembered so that render can drop the zoom once another scene is active.
            zoomedScene_ = engine.activeSceneName();
            break;
        }
        case SDL_MOUSEMOTION: {
            // SDL also reports touches as mouse events under this id. The finger cases below
            // handle them, so taking both would count a touch twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ = Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            // A drag over a framed battle pans it (and is no click on what it started over).
            const bool held = (event.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK)) != 0;
            // A held pointer becomes a drag once it is more than 8 units from the press: (6, 5)
            // away is about 7.8 and still a click, (7, 5) is about 8.6 and pans. From then on
            // dragging_ keeps it a drag, even back at the start.
            if (held && collector_->framingActive() && (dragging_ || glm::length(pointer_ - pressedAt_) > 8.0f)) {
                if (!dragging_) painter_->pointerCancel();
                dragging_ = true;
                // Ties the pan to the distance so the scene roughly keeps up with the pointer: at
                // distance 20 in a window 1100 high, one unit of movement pans 0.02. The max
                // avoids dividing by a height of 0.
                const float metresPerPixel =
                    1.1f * collector_->framing().distance() / static_cast<float>(std::max(height, 1));
                // The camera moves against the pointer so that the scene follows it. Window y runs
                // down, so yrel keeps its sign where xrel is negated.
                collector_->framing().panBy(
                    Vec2(-static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)) *
                    metresPerPixel);
                break;
            }
            painter_->pointerMove(pointer_);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            // The release of the right button is passed over below, so a right drag leaves the
            // flag set until this next press clears it.
            dragging_ = false;
            if (event.button.button == SDL_BUTTON_RIGHT)
                pressedAt_ = Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (event.button.button != SDL_BUTTON_LEFT) break;
            pointerDown(Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            // The end of a drag is no click: released_ stays false, and the painter's press was
            // cancelled when the drag began.
            if (dragging_) {
                dragging_ = false;
                pointerHeld_ = false;
                break;
            }
            pointerUp(Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window: x = 0.25 in a window 800 wide
            // is 200.
            const Vec2 at(event.tfinger.x * static_cast<float>(width), event.tfinger.y * static_cast<float>(height));
            if (event.type == SDL_FINGERDOWN) pointerDown(at);
            if (event.type == SDL_FINGERUP) pointerUp(at);
            if (event.type == SDL_FINGERMOTION) {
                pointer_ = at;
                painter_->pointerMove(at);
            }
            break;
        }
        default: break;
    }
}

void GameWindow::step(Engine& engine, float realSeconds) {
    // After a long stall the engine moves on by frameLimit at most, so with the default 1/30 s a
    // half-second hitch slows the game instead of making it jump.
    const float seconds = std::clamp(realSeconds, 0.0f, options_.frameLimit);
    const auto start = Clock::now();
    engine.step(seconds);  // runs no frame while the player has paused the game
    times_.step = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // The music plays on while the game is paused.
    if (audio_ && options_.soundDirector) options_.soundDirector->update(engine, *audio_, seconds);
}

void GameWindow::drawHud(Engine& engine) {
    ImDrawList& d = *ImGui::GetForegroundDrawList();
    const float s = painter_->scale();
    int width = 1, height = 1;
    window_->size(width, height);
    std::string badge;
    const TimeScaleControl& speed = engine.system<TimeScaleControl>();
    if (speed.paused()) {
        badge = "Paused (P)";
    } else if (speed.speed() != 1.0f) {
        char text[32];
        // %g drops trailing zeros, so the badge reads "Speed 2x" or "Speed 0.5x".
        std::snprintf(text, sizeof text, "Speed %gx", static_cast<double>(speed.speed()));
        badge = text;
    }
    if (!badge.empty()) {
        // In the bottom right corner, clear of the screens' top bars and of the statistics.
        const UiRect rect{static_cast<float>(width) - 228.0f * s, static_cast<float>(height) - 48.0f * s, 220.0f * s,
                          40.0f * s};
        d.AddRectFilled(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height),
                        u32(Color(0.0f, 0.0f, 0.0f, 0.55f)), 10.0f * s);
        painter_->drawText(d, rect, badge, 24.0f * s, Color(1.0f, 0.9f, 0.4f, 1.0f), 1, false, true, true);
    }
    if (showStats_) {
        char text[160];
        std::snprintf(text, sizeof text, "%.1f ms  %d draws  %d figures (%d batched)  %zu capsules", frameMsAverage_,
                      renderer_->drawCalls(), drawList_.figures, drawList_.batchFigures, drawList_.capsules.size());
        const UiRect rect{8.0f * s, static_cast<float>(height) - 36.0f * s, 700.0f * s, 30.0f * s};
        painter_->drawText(d, rect, text, 18.0f * s, Color(1.0f), 0, false, false, true);
    }
}

void GameWindow::render(Engine& engine, const std::filesystem::path* capture, std::string* problem, bool* saved) {
    // The wheel's zoom belongs to the scene it was made in; a new scene starts with the whole
    // picture.
    if (!zoomedScene_.empty() && zoomedScene_ != engine.activeSceneName()) {
        collector_->setViewZoom(1.0f, Vec2(0.0f));
        zoomedScene_.clear();
    }
    auto mark = Clock::now();
    // Stores the time since the last mark and moves the mark on, so successive calls split the
    // frame without gaps. With finishEachPass, glFinish makes the GPU's work count in the pass
    // that asked for it.
    auto lap = [&](double& into) {
        if (options_.finishEachPass) glFinish();
        const auto now = Clock::now();
        into = std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    };
    int width = 1, height = 1, pixelWidth = 1, pixelHeight = 1;
    // Both sizes are needed: the views and the pointer use window units, the scene and the capture
    // use pixels, and the two differ on high-density displays.
    window_->size(width, height);
    window_->pixelSize(pixelWidth, pixelHeight);
    collector_->collect(engine, static_cast<float>(pixelWidth) / static_cast<float>(std::max(pixelHeight, 1)),
                        drawList_);
    // Has to follow collect, which fills in the view. Without a camera the listener stays where it
    // was.
    if (audio_ && drawList_.view.hasCamera) audio_->setListener(drawList_.view.eye, drawList_.view.right);
    lap(times_.collect);
    renderer_->draw(drawList_, pixelWidth, pixelHeight, static_cast<float>(engine.time().unscaledTime()),
                    options_.looks.backdropTop, options_.looks.backdropBottom);
    lap(times_.scene);

    imgui_->beginFrame();
    // The views go into ImGui's background list, the overlay into the foreground list and the HUD
    // after it into the same one, so the HUD ends up on top.
    painter_->paint(engine, static_cast<float>(width), static_cast<float>(height), *ImGui::GetBackgroundDrawList());
    if (WindowOverlay* overlay = activeOverlay()) {
        OverlayCanvas canvas(*ImGui::GetForegroundDrawList(), *painter_, static_cast<float>(width),
                             static_cast<float>(height), pointer_, pointerHeld_, released_, pressedAt_);
        overlay->draw(canvas);
    }
    // Cleared even when no overlay was drawn, so an old release can't reach one that opens later.
    released_ = false;
    drawHud(engine);
    imgui_->endFrame();
    lap(times_.views);
    if (capture) {
        // Read before the swap, since the back buffer's contents are undefined after it.
        const Picture picture = readFramebuffer(pixelWidth, pixelHeight);
        *saved = writePng(*capture, picture, *problem);
    }
    window_->swap();
    lap(times_.show);
}

// The null pointers are fine because render uses problem and saved only when there is a capture
// path.
void GameWindow::present(Engine& engine) { render(engine, nullptr, nullptr, nullptr); }

// Draws and shows a normal frame without stepping the engine, so the picture is of the current
// state.
bool GameWindow::screenshot(Engine& engine, const std::filesystem::path& file, std::string& problem) {
    bool saved = false;
    render(engine, &file, &problem, &saved);
    return saved;
}

bool GameWindow::runFrame(Engine& engine) {
    const Clock::time_point now = Clock::now();
    // The first frame has no earlier one to measure from, so it takes 1/60 s.
    const float real = firstFrame_ ? 1.0f / 60.0f : std::chrono::duration<float>(now - lastFrame_).count();
    firstFrame_ = false;
    lastFrame_ = now;
    if (!pollEvents(engine)) return false;
    step(engine, real);
    present(engine);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
    // A running average in which a new frame weighs a twentieth. It starts at 0 and climbs: steady
    // 10 ms frames read 0.5, then 0.975. Taken before the sleep below, so that wait is left out.
    frameMsAverage_ = frameMsAverage_ * 0.95 + ms * 0.05;
    if (options_.paceToDisplay) {
        // Counted from the start of the frame: after 10 ms of work it sleeps about 6.7 ms, after
        // 20 ms not at all.
        const auto target = now + std::chrono::microseconds(16667);
        if (Clock::now() < target) std::this_thread::sleep_until(target);
    }
    return !engine.hasQuit();
}

}  // namespace engine
