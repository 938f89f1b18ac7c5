// Tests that draw in a window of this process (OnDisplay.h): figures, image effects, the service
// dialogs and a boss battle up close.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>

#include "BossBattle.h"
#include "OnDisplay.h"
#include "PictureCheck.h"
#include "app/window/WindowLooks.h"
#include "app/window/WindowMode.h"
#include "engine/audio/Audio.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/window/FigurePictures.h"
#include "engine/window/UiPainter.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalPurchaseService.h"
#include "support/RunProgram.h"
#include "support/VirtualDisplay.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using window_test::OnDisplay;

// Every figure in every motion, a picture per motion, posed by a clip of the game's naming.
TEST_F(OnDisplay, EveryFigureIsPosedInEveryMotion) {
    // clang-format off
    const char* meshes[] = {"StickSoldier", "StickSoldierHandGun", "StickSoldierMachineGun", "StickSoldierRailGun",
                            "StickSoldierBazooka", "Zombie", "ZombieHoodie", "ZombieWeapon", "ZombieTank", "BossSnapper",
                            "Dog", "BossWolf", "Tonberry"};
    // clang-format on
    const engine::Color colours[] = {{0.2f, 0.4f, 0.9f, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.1f, 0.3f, 0.7f, 1},
                                     {0.3f, 0.3f, 0.9f, 1}, {0.2f, 0.2f, 0.6f, 1}, {0.4f, 0.6f, 0.3f, 1},
                                     {0.3f, 0.3f, 0.4f, 1}, {0.5f, 0.5f, 0.3f, 1}, {0.3f, 0.4f, 0.5f, 1},
                                     {0.7f, 0.3f, 0.2f, 1}, {0.5f, 0.4f, 0.3f, 1}, {0.4f, 0.4f, 0.5f, 1},
                                     {0.3f, 0.6f, 0.5f, 1}};
    // The phase is the point of the one second clip at which the figure is frozen, from 0 at its
    // start to 1 at its end, where Death1 is held.
    const struct {
        const char* role;
        float phase;
    } motions[] = {{"Stop", 0.0f},         {"Walk", 0.25f},         {"Run", 0.25f},         {"MeleeAttack", 0.45f},
                   {"RangeAttack", 0.32f}, {"Reload", 0.5f},        {"GetHit", 0.2f},       {"Death1", 1.0f},
                   {"Death2", 0.5f},       {"SpotAndScream", 0.5f}, {"JumpAtEnemy", 0.55f}, {"Happy", 0.125f}};
    ground();
    camera({0.0f, 2.6f, -11.0f}, {0.0f, 0.9f, 0.0f}, 50.0f);
    std::vector<engine::Animator*> animators;
    for (std::size_t i = 0; i < std::size(meshes); ++i) {
        engine::GameObject* unit = engine_->createObject(std::string("Unit_") + meshes[i]);
        // Thirteen figures 1.4 apart run from x = -8.4 to 8.4, centred on the camera. Every second
        // one stands 1.5 further back, so that neighbours hide less of each other.
        unit->transform().setPosition({-8.4f + 1.4f * static_cast<float>(i), 0.0f, (i % 2) * 1.5f});
        // Three facings take turns along the row, so one picture shows figures from several sides.
        unit->transform().setRotation(engine::yawDegrees(i % 3 == 0 ? -60.0f : (i % 3 == 1 ? 200.0f : 150.0f)));
        // The mesh sits on a child while the animator goes on the unit itself, so the pose has to
        // reach the renderer from its parent.
        engine::GameObject* body = engine_->createObject("Body", unit);
        auto* renderer = body->addComponent<engine::SkinnedMeshRenderer>(meshes[i]);
        renderer->material().color = colours[i];
        auto controller = std::make_shared<engine::AnimatorController>("Gallery");
        for (const auto& m : motions) {
            std::vector<engine::AnimationEvent> events;
            // The attack clips carry the event that marks their hit or shot. The melee pose at
            // 0.45 is taken right on it, and the range pose at 0.32 just after its event at 0.3.
            if (std::string(m.role) == "MeleeAttack") events.push_back({0.45f, "TKAttackEvent"});
            if (std::string(m.role) == "RangeAttack") events.push_back({0.3f, "TKAttackRangeHandGunEvent"});
            events.push_back({1.0f, "End"});
            controller->addState(
                std::make_shared<engine::AnimationClip>(std::string("Gallery_") + m.role, 1.0f, false, events));
        }
        animators.push_back(unit->addComponent<engine::Animator>(controller));
    }
    for (const auto& m : motions) {
        // All the animators are set to the same motion before the one picture is taken, so a
        // picture holds every figure in that motion.
        for (engine::Animator* animator : animators) animator->play(std::string("Gallery_") + m.role, 0, m.phase);
        const engine::Picture picture = shoot(std::string("figures_") + m.role);
        const auto stats = window_test::pictureStats(picture);
        EXPECT_TRUE(window_test::looksDrawn(stats)) << m.role;
        // A picture can look drawn with a figure missing, so the number of figures in the draw
        // list is checked as well.
        EXPECT_EQ(window_->lastDrawList().figures, static_cast<int>(std::size(meshes))) << m.role;
    }
}

// The figure's pixels in one cell of a still: those unlike the background.
struct Silhouette {
    int pixels = 0, blue = 0, coloured = 0;
    // The box starts inside out, so the first pixel found sets all four sides. While none is found
    // right stays below left, which aspect() uses to return 0 instead of dividing.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    float aspect() const {
        return right < left ? 0.0f : static_cast<float>(right - left + 1) / static_cast<float>(bottom - top + 1);
    }
};

// Goes over each pixel once, collecting the figure's area, its bounding box and how much of its
// clear colour is blue. The background must be the colour the still was drawn on, or the whole
// cell would count as figure.
Silhouette silhouetteOf(const engine::Picture& still, const std::uint8_t background[3]) {
    Silhouette s;
    for (int y = 0; y < still.height; ++y) {
        for (int x = 0; x < still.width; ++x) {
            const std::uint8_t* p = window_test::pixelAt(still, x, y);
            // The three channel differences are added up, and a sum under 24 is taken as
            // background. A pixel 7 off in each channel gives 21 and is skipped; 8 off in each
            // gives 24 and counts.
            if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) < 24)
                continue;
            ++s.pixels;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
            s.top = std::min(s.top, y);
            s.bottom = std::max(s.bottom, y);
            // Colour family by hue, for clearly coloured pixels: cyan to blue is the player's side.
            const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
            const float high = std::max({r, g, b}), low = std::min({r, g, b});
            // Dark and greyish pixels have no dependable hue. Testing the brightness first keeps
            // black from dividing by zero, and the saturation test leaves high above low, which
            // the hue's division needs.
            if (high < 0.15f || (high - low) / high < 0.3f) continue;
            ++s.coloured;
            // The strongest channel picks the sector of the colour circle. For red 0.2, green 0.4
            // and blue 0.9 the hue is 240 + 60 * (-0.2 / 0.7), about 223, which falls in the blue
            // range.
            float hue = high == r   ? 60.0f * (g - b) / (high - low)
                        : high == g ? 120.0f + 60.0f * (b - r) / (high - low)
                                    : 240.0f + 60.0f * (r - g) / (high - low);
            // With red strongest and blue above green the hue comes out negative: red 1, green 0,
            // blue 0.5 gives -30, which becomes 330.
            if (hue < 0.0f) hue += 360.0f;
            if (hue >= 175.0f && hue <= 255.0f) ++s.blue;
        }
    }
    return s;
}

// Every kind in every motion on one contact sheet (figures_sheet.png, a row per kind), drawn
// offscreen from the figure models the battle draws. Every cell shows its figure; the player's
// kinds are blue or teal and no zombie is; the tank is broader than the foot zombie.
TEST_F(OnDisplay, ContactSheetOfEveryKindInEveryMotion) {
    // The soldier flag chooses both the angle a kind is drawn from and which colour rule it must
    // meet.
    const struct {
        const char* figure;
        bool soldier;
    } kinds[] = {{"StickSoldier", true},
                 {"StickSoldierHandGun", true},
                 {"StickSoldierMachineGun", true},
                 {"StickSoldierRailGun", true},
                 {"StickSoldierBazooka", true},
                 {"Zombie", false},
                 {"ZombieHoodie", false},
                 {"ZombieWeapon", false},
                 {"ZombieJumper", false},
                 {"ZombieTank", false},
                 {"BossSnapper", false},
                 {"BossCommoner", false},
                 {"Dog", false},
                 {"DogGold", false},
                 {"Hound", false},
                 {"HoundBlack", false},
                 {"BossWolf", false},
                 {"Tonberry", false}};
    using engine::Motion;
    // A beat of -1 means the motion has none. Strike appears twice with its beat at 0.45, once
    // before it and once right on it.
    const struct {
        Motion motion;
        float phase;
        int variant;
        float beat;
    } motions[] = {
        {Motion::Stand, 0.0f, 0, -1.0f},   {Motion::Idle, 0.3f, 0, -1.0f},   {Motion::Idle, 0.3f, 1, -1.0f},
        {Motion::Walk, 0.25f, 0, -1.0f},   {Motion::Run, 0.25f, 0, -1.0f},   {Motion::Strike, 0.2f, 0, 0.45f},
        {Motion::Strike, 0.45f, 0, 0.45f}, {Motion::Shoot, 0.32f, 0, 0.3f},  {Motion::Reload, 0.5f, 0, -1.0f},
        {Motion::GetHit, 0.2f, 0, -1.0f},  {Motion::Scream, 0.5f, 0, -1.0f}, {Motion::Leap, 0.55f, 0, -1.0f},
        {Motion::Dance, 0.125f, 0, -1.0f}, {Motion::Death, 0.3f, 0, -1.0f},  {Motion::Death, 1.0f, 0, -1.0f},
        {Motion::Death, 0.6f, 1, -1.0f},   {Motion::Death, 1.0f, 1, -1.0f},  {Motion::BlownAway, 0.5f, 0, -1.0f}};
    constexpr int kCell = 128;
    const std::uint8_t background[3] = {140, 140, 132};
    // Made from the same bytes the silhouette compares with, so the empty part of a cell reads as
    // background.
    const engine::Color backdrop(background[0] / 255.0f, background[1] / 255.0f, background[2] / 255.0f, 1.0f);
    const engine::Looks looks = app::gameLooks();
    engine::Picture sheet;
    // A column per motion and a row per kind: 18 of each at 128 pixels make a sheet 2304 pixels
    // square.
    sheet.width = kCell * static_cast<int>(std::size(motions));
    sheet.height = kCell * static_cast<int>(std::size(kinds));
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4, 255);
    float footAspect = 0.0f, tankAspect = 0.0f;
    for (std::size_t row = 0; row < std::size(kinds); ++row) {
        // Both tables are checked before the shape is looked up, so a kind without an entry stops
        // the test with its name.
        ASSERT_TRUE(looks.figures.count(kinds[row].figure)) << kinds[row].figure;
        ASSERT_TRUE(looks.pictures.count(kinds[row].figure)) << kinds[row].figure;
        const engine::FigureShape& shape = looks.figure(kinds[row].figure);
        for (std::size_t column = 0; column < std::size(motions); ++column) {
            // A fresh state for every cell keeps a beat from carrying over into the next motion.
            engine::MotionState state;
            state.motion = motions[column].motion;
            state.phase = motions[column].phase;
            state.variant = motions[column].variant;
            if (motions[column].beat >= 0.0f) state.addBeat(motions[column].beat);
            const engine::Picture cell =
                window_->pictures().still(shape, state, kinds[row].soldier ? 55.0f : -40.0f, kCell, backdrop);
            const Silhouette seen = silhouetteOf(cell, background);
            // A sixtieth of the cell, 16384 / 60 = 273 pixels, must be exceeded, so a blank or
            // nearly empty cell fails.
            EXPECT_GT(seen.pixels, kCell * kCell / 60) << kinds[row].figure << " motion " << column;
            // Colour and breadth are judged on the standing pose alone; in the other columns
            // raised arms or a fallen body would change the silhouette's proportions.
            if (column == 0) {
                if (kinds[row].soldier) {
                    EXPECT_GT(seen.blue, seen.coloured / 2) << kinds[row].figure;
                } else {
                    // About one coloured pixel in fifty may be blue: of 2000, at most 40. The
                    // added 1 lets a figure with no coloured pixels pass, since 0 < 1.
                    EXPECT_LT(seen.blue, seen.coloured / 50 + 1) << kinds[row].figure;
                }
                if (std::string(kinds[row].figure) == "Zombie") footAspect = seen.aspect();
                if (std::string(kinds[row].figure) == "ZombieTank") tankAspect = seen.aspect();
            }
            // The cell is copied line by line, because its lines lie far apart in the wider sheet.
            // For row 1, column 2 and y = 0 the target is pixel 128 * 2304 + 256 = 295168, times 4
            // bytes. The still must be exactly kCell wide and high for this to hold.
            for (int y = 0; y < kCell; ++y) {
                std::memcpy(
                    &sheet.rgba[((row * kCell + static_cast<std::size_t>(y)) * static_cast<std::size_t>(sheet.width) +
                                 column * kCell) *
                                4],
                    &cell.rgba[static_cast<std::size_t>(y) * kCell * 4], kCell * 4);
            }
        }
    }
    // The tank's width to height must beat the foot zombie's by more than a fifth; comparing
    // ratios leaves the figures' size in the cell out of it.
    EXPECT_GT(tankAspect, footAspect * 1.2f);
    std::string problem;
    EXPECT_TRUE(engine::writePng(folder_ / "figures_sheet.png", sheet, problem)) << problem;
}

// The screens' unit sprites show each kind's own picture: no two kinds look alike, while the
// battle's announcement of the hand gunner and the stage map's tank preview show the same figure
// as the army rows.
TEST_F(OnDisplay, UnitSpritesShowEachKindsOwnPicture) {
    // The order matters to the checks below: the first ten must all differ, while entry 10 repeats
    // the figure of entry 1 and entry 11 that of entry 6.
    const char* sprites[] = {"unit_StickFootSoldier",
                             "unit_StickSoldierHandGun",
                             "unit_StickSoldierMachineGun",
                             "unit_StickSoldierRailGun",
                             "unit_StickSoldierBazooka",
                             "unit_ZombieFootSoldier",
                             "unit_ZombieTankSoldier",
                             "unit_ZombieHoodieSoldier",
                             "unit_ZombieFootSoldierWithWeapon",
                             "unit_ZombieBoss_Snapper",
                             "unit_handgun",
                             "enemyStill_2_ZombieTankSoldier"};
    constexpr float kSide = 96.0f;
    std::vector<engine::GameObject*> images;
    for (std::size_t i = 0; i < std::size(sprites); ++i) {
        engine::GameObject* object = engine_->createObject(sprites[i]);
        // Steps of 104 with sprites 96 wide leave a gap of 8, so no cell holds part of its
        // neighbour.
        object->addComponent<engine::RectLayout>()->place(
            Vec2(0.0f, 0.5f), Vec2(70.0f + 104.0f * static_cast<float>(i), 0.0f), Vec2(kSide, kSide));
        object->addComponent<engine::UIImage>(sprites[i]);
        images.push_back(object);
    }
    const engine::Picture shot = shoot("unit_pictures");
    // Cuts one sprite out of the picture at the place the painter says it was drawn, not where the
    // layout asked for it. Alpha is dropped, which leaves three bytes a pixel and 96 * 96 * 3 =
    // 27648 bytes a cell.
    auto cell = [&](std::size_t i) {
        engine::UiRect rect;
        EXPECT_TRUE(window_->painter().drawnRect(*images[i], rect)) << sprites[i];
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < static_cast<int>(kSide); ++y) {
            for (int x = 0; x < static_cast<int>(kSide); ++x) {
                const std::size_t at = (static_cast<std::size_t>(rect.y) + static_cast<std::size_t>(y)) *
                                           static_cast<std::size_t>(shot.width) +
                                       static_cast<std::size_t>(rect.x) + static_cast<std::size_t>(x);
                // The end pointer is one past blue, so red, green and blue are copied.
                pixels.insert(pixels.end(), &shot.rgba[at * 4], &shot.rgba[at * 4 + 3]);
            }
        }
        return pixels;
    };
    // Counts the pixels whose channel differences add up to more than 60, so slight differences in
    // shading do not count. Both cells must have the same size, since only the first one's bounds
    // the loop.
    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 2 < a.size(); i += 3) {
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60) ++count;
        }
        return count;
    };
    std::vector<std::vector<std::uint8_t>> cells;
    for (std::size_t i = 0; i < std::size(sprites); ++i) cells.push_back(cell(i));
    // The area of 9216 pixels sets both limits: two kinds must differ in more than 307 pixels, two
    // sprites of the same figure in fewer than 46.
    const std::size_t area = static_cast<std::size_t>(kSide * kSide);
    for (std::size_t a = 0; a < 10; ++a) {
        // Starting at a + 1 compares each pair once and never a cell with itself, 45 pairs in all.
        for (std::size_t b = a + 1; b < 10; ++b)
            EXPECT_GT(differing(cells[a], cells[b]), area / 30) << sprites[a] << " vs " << sprites[b];
    }
    // The hand gunner of the army rows against the one in the battle's announcement.
    EXPECT_LT(differing(cells[1], cells[10]), area / 200);
    // The tank soldier of the army rows against the stage map's preview of it.
    EXPECT_LT(differing(cells[6], cells[11]), area / 200);
}

// The glitch effect the Tonberry's coming switches on, and colour grading, change the picture.
TEST_F(OnDisplay, ImageEffectsChangeThePicture) {
    ground();
    engine::Camera* eye = camera({0.0f, 3.0f, -8.0f}, {0.0f, 0.5f, 0.0f}, 50.0f);
    engine::GameObject* figure = engine_->createObject("zombieTonberry");
    figure->addComponent<engine::MeshRenderer>("StickFigure")->material().color =
        engine::Color(0.35f, 0.55f, 0.3f, 1.0f);
    // Taken before any effect is on the camera; both later pictures are compared with this one.
    const engine::Picture plain = shoot("effects_none");
    auto* glitch = eye->gameObject().addComponent<engine::GlitchEffect>();
    glitch->intensity = 1.0f;
    glitch->colorSplit = 0.03f;
    const engine::Picture glitched = shoot("effects_glitch");
    // The glitch is switched off before the grading is added, so the grey picture shows the
    // grading alone. Split colours left in it would upset the check for grey.
    glitch->setEnabled(false);
    auto* grading = eye->gameObject().addComponent<engine::ColorGrading>();
    grading->saturation = 0.0f;
    const engine::Picture grey = shoot("effects_grey");

    // Compares two pictures of the same size pixel by pixel, alpha left out; a pixel differs when
    // its channel differences add up to more than 30.
    auto differing = [](const engine::Picture& a, const engine::Picture& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
            if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                    std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
                30) {
                ++count;
            }
        }
        return count;
    };
    EXPECT_GT(differing(plain, glitched), 5000u);
    // Without saturation every pixel is grey.
    std::size_t coloured = 0;
    for (std::size_t i = 0; i < grey.rgba.size(); i += 4) {
        // Grey means equal channels; a difference of up to 3 between neighbouring channels is let
        // through for rounding.
        if (std::abs(grey.rgba[i] - grey.rgba[i + 1]) > 3 || std::abs(grey.rgba[i + 1] - grey.rgba[i + 2]) > 3)
            ++coloured;
    }
    EXPECT_EQ(coloured, 0u);
    // The check for grey would also pass on a scene that had no colour to lose, so the picture
    // must have changed too.
    EXPECT_GT(differing(plain, grey), 5000u);
}

// The advert stand-in covers the screen with its countdown; the purchase dialog waits for an
// answer; a button drawn by the view kit is found under the pointer.
TEST_F(OnDisplay, ServiceDialogsAndButtonsAreDrawn) {
    auto& network = engine_->system<engine::LocalAdNetwork>();
    network.initialize([] {});
    auto advert = network.createRewardedAd("unit");
    advert->load({});
    // The load is not expected to be done when load() returns; the engine runs 40 frames before
    // the test asks for its result.
    engine_->runFrames(40);
    ASSERT_TRUE(advert->isLoaded());
    advert->show();
    // The advert gets two frames to come up before its state is read and its picture taken.
    engine_->runFrames(2);
    ASSERT_TRUE(network.isShowing());
    const auto shown = window_test::pictureStats(shoot("advert"));
    EXPECT_TRUE(window_test::looksDrawn(shown));
    window_->back(*engine_);  // Escape closes the advert early
    EXPECT_FALSE(network.isShowing());

    engine::GameObject* object = engine_->createObject("btnPlay");
    // Anchored to the middle with no offset, so the window's centre lies on the button whatever
    // the window's size.
    object->addComponent<engine::RectLayout>()->place(Vec2(0.5f), Vec2(0.0f), Vec2(300.0f, 100.0f));
    object->addComponent<engine::UIImage>("button");
    int clicks = 0;
    auto* button = object->addComponent<engine::UIButton>("toGameScreen");
    button->caption = "Play";
    button->onClick = [&] { ++clicks; };
    // The button is drawn once before the painter is asked what lies under a point; the picture
    // itself is not looked at here.
    shoot("button");
    // The size is read from the window instead of being assumed, so both points below follow it.
    int width = 0, height = 0;
    window_->window().size(width, height);
    const Vec2 centre(0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height));
    EXPECT_EQ(window_->painter().buttonAt(centre), button);
    // Two pixels short of the window's edge, at y = 718 when it is 720 high, is well clear of the
    // button, so nothing may be found there.
    EXPECT_EQ(window_->painter().buttonAt(centre + Vec2(0.0f, 0.5f * static_cast<float>(height) - 2.0f)), nullptr);
    // Asking which button lies under a point must not press it.
    EXPECT_EQ(clicks, 0);
}

// The boss battle up close while the armies meet: shots flash, bars throw off their chunks,
// and the battle's sounds reach the mixer.
TEST_F(OnDisplay, BossBattleUpCloseShowsShotsHitsAndSound) {
    // From here on the fixture works on this battle's engine, so it has to come before the frames
    // are run and the sounds counted.
    use(window_test::bossBattle(20, 15, 15));
    // Checked first, because without audio the wait for a sound below could not succeed and would
    // hide the real reason.
    ASSERT_TRUE(window_->hasAudio()) << window_->audioProblem();
    // 540 frames, nine seconds at 60 a second, bring the battle to the point where the armies
    // meet.
    frames(9 * 60);
    window_->setViewZoom(2.5f, Vec2(-0.05f, 0.05f));
    bool flashes = false, chunks = false, sounding = false;
    // Watches for at most 120 frames and stops as soon as all three have been seen. Each flag
    // stays set once true, since a flash, a chunk and a sound need not fall in the same frame.
    for (int i = 0; i < 120 && !(flashes && chunks && sounding); ++i) {
        frames(1);
        const engine::SceneDrawList& list = window_->lastDrawList();
        flashes = flashes || !list.glows.empty();
        // More than two cards a figure is taken as the sign of chunks: with 50 figures in the
        // picture it needs over 100 cards. The limit follows the figures drawn, so it holds as
        // units fall.
        chunks = chunks || list.cards.size() > 2u * static_cast<std::size_t>(list.figures);
        sounding = sounding || window_->soundsPlaying() > 0;
    }
    EXPECT_TRUE(flashes);
    EXPECT_TRUE(chunks);
    EXPECT_TRUE(sounding);
    // This total covers the whole battle so far, while soundsPlaying() speaks only for the moment
    // it is asked.
    EXPECT_GT(engine_->system<engine::Audio>().totalPlays(), 0u);
    EXPECT_TRUE(window_test::looksDrawn(window_test::pictureStats(shoot("battle_up_close"))));
}

}  // namespace
