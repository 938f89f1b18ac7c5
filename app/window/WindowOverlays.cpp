/*
 * Draws two modal dialogs over the game, a rewarded video and a purchase confirmation, and passes
 * the player's answer to the local service behind each. The overlays hold no dialog state of their
 * own: every call looks the service up in the engine and reads from it whether something is
 * showing or pending. Buttons are drawn and tested in the same call, so draw both paints a dialog
 * and acts on it. The back and confirm methods give the same answers without the pointer. The
 * purchase dialog words its offer through describeProduct, which reads the store's catalogue.
 */
#include "app/window/WindowOverlays.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalPurchaseService.h"
#include "services/StoreCatalogue.h"

namespace app {

namespace {

using engine::Color;
using engine::OverlayCanvas;
using engine::UiRect;
using engine::Vec2;

// Shows the running advert and ends it through closeShowing or finishShowing. The network is
// looked up anew on each call and may be absent, in which case the overlay is inactive and its
// other methods do nothing.
class AdvertOverlay : public engine::WindowOverlay {
public:
    explicit AdvertOverlay(engine::Engine& engine) : engine_(engine) {}

    bool active() const override {
        const auto* network = engine_.findSystem<engine::LocalAdNetwork>();
        return network && network->isShowing();
    }

    void draw(OverlayCanvas& canvas) override {
        auto* network = engine_.findSystem<engine::LocalAdNetwork>();
        if (!network) return;
        const double left = network->secondsLeft();
        const double total = engine::LocalAdNetwork::kVideoSeconds;
        // The bands move on the unscaled clock, so the battle's speed or a pause does not change
        // their pace.
        const float t = static_cast<float>(engine_.time().unscaledTime());

        // The "video": slowly shifting colour bands behind a title card.
        const UiRect screen = canvas.screen();
        canvas.fill(screen, Color(0.02f, 0.02f, 0.04f, 1.0f));
        for (int i = 0; i < 6; ++i) {
            // Each band runs 1.1 radians ahead of the one above, so neighbours differ in colour.
            // The sine terms keep every channel between 0 and 1: red, for example, swings from
            // 0.05 to 0.45.
            const float phase = t * 0.6f + static_cast<float>(i) * 1.1f;
            const Color band(0.25f + 0.2f * std::sin(phase), 0.2f + 0.2f * std::sin(phase + 2.0f),
                             0.45f + 0.2f * std::sin(phase + 4.0f), 0.55f);
            const float h = screen.height / 6.0f;
            // One unit taller than its share, so that each band overlaps the next and rounding
            // leaves no gap. On a screen 720 high the bands start 120 apart and are 121 high.
            canvas.fill(UiRect{0.0f, h * static_cast<float>(i), screen.width, h + 1.0f}, band);
        }
        const UiRect card = canvas.place(Vec2(0.5f), Vec2(0.0f, -40.0f), Vec2(760.0f, 300.0f));
        canvas.panel(card, Color(0.08f, 0.09f, 0.14f, 0.92f));
        canvas.icon(canvas.place(Vec2(0.5f), Vec2(0.0f, -110.0f), Vec2(120.0f, 90.0f)), engine::SpriteLook::Icon::Video,
                    Color(1.0f, 0.85f, 0.3f, 1.0f));
        canvas.text(canvas.place(Vec2(0.5f), Vec2(0.0f, -20.0f), Vec2(700.0f, 60.0f)), "Rewarded Video", 44.0f,
                    Color(1.0f), 1, true);
        // Rounded up, so 4.2 seconds left reads "5 s" and the text never shows "0 s" while the
        // reward is still locked.
        const std::string status =
            left > 0.0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s" : "Reward ready";
        canvas.text(canvas.place(Vec2(0.5f), Vec2(0.0f, 40.0f), Vec2(700.0f, 44.0f)), status, 30.0f,
                    Color(0.85f, 0.9f, 1.0f, 1.0f));

        // Progress of the nominal video along the bottom.
        const float done = static_cast<float>(std::clamp(1.0 - left / total, 0.0, 1.0));
        const UiRect track = canvas.place(Vec2(0.5f, 1.0f), Vec2(0.0f, -40.0f), Vec2(1180.0f, 12.0f));
        canvas.fill(track, Color(1.0f, 1.0f, 1.0f, 0.25f), 6.0f);
        canvas.fill(UiRect{track.x, track.y, track.width * done, track.height}, Color(1.0f, 0.8f, 0.2f, 1.0f), 6.0f);

        // Closing early forfeits the reward; once the countdown has run out the reward is taken.
        if (canvas.button(canvas.place(Vec2(1.0f, 0.0f), Vec2(-60.0f, 55.0f), Vec2(80.0f, 80.0f)), "X",
                          Color(0.35f, 0.35f, 0.4f, 0.95f))) {
            network->closeShowing();
            // Leaves at once, so one pass cannot both close the advert and collect its reward.
            return;
        }
        // The time is tested first, so the button is not even drawn until the countdown has
        // reached zero.
        if (left <= 0.0 && canvas.button(canvas.place(Vec2(0.5f), Vec2(0.0f, 190.0f), Vec2(340.0f, 80.0f)),
                                         "Collect Reward", Color(0.3f, 0.75f, 0.35f, 1.0f))) {
            network->finishShowing();
        }
    }

    void back() override {
        if (auto* network = engine_.findSystem<engine::LocalAdNetwork>()) network->closeShowing();
    }

    // Collects the reward once the countdown has run out.
    void confirm() override {
        auto* network = engine_.findSystem<engine::LocalAdNetwork>();
        // The same condition as the Collect button: confirming during the countdown does nothing,
        // and the advert goes on.
        if (network && network->secondsLeft() <= 0.0) network->finishShowing();
    }

private:
    engine::Engine& engine_;
};

// Asks about the service's pending purchase. It is active only while there is one, and approve or
// decline is the answer it sends back.
class PurchaseOverlay : public engine::WindowOverlay {
public:
    explicit PurchaseOverlay(engine::Engine& engine) : engine_(engine) {}

    bool active() const override {
        const auto* service = engine_.findSystem<engine::LocalPurchaseService>();
        return service && service->pendingPurchase();
    }

    void draw(OverlayCanvas& canvas) override {
        auto* service = engine_.findSystem<engine::LocalPurchaseService>();
        // Checked again here because the next line reads through the pending purchase.
        if (!service || !service->pendingPurchase()) return;
        const std::string product = service->pendingPurchase()->definition.id;
        canvas.fill(canvas.screen(), Color(0.0f, 0.0f, 0.0f, 0.6f));
        const UiRect panel = canvas.place(Vec2(0.5f), Vec2(0.0f), Vec2(620.0f, 360.0f));
        canvas.panel(panel, Color(0.95f, 0.95f, 0.97f, 1.0f));
        canvas.text(canvas.place(Vec2(0.5f), Vec2(0.0f, -120.0f), Vec2(560.0f, 56.0f)), "Confirm Purchase", 38.0f,
                    Color(0.1f, 0.1f, 0.15f, 1.0f), 1, true, false);
        canvas.text(canvas.place(Vec2(0.5f), Vec2(0.0f, -40.0f), Vec2(560.0f, 80.0f)), describeProduct(product), 30.0f,
                    Color(0.15f, 0.15f, 0.2f, 1.0f), 1, false, false);
        canvas.text(canvas.place(Vec2(0.5f), Vec2(0.0f, 20.0f), Vec2(560.0f, 36.0f)),
                    "Local store - no money is charged", 20.0f, Color(0.4f, 0.4f, 0.45f, 1.0f), 1, false, false);
        if (canvas.button(canvas.place(Vec2(0.5f), Vec2(-140.0f, 110.0f), Vec2(230.0f, 72.0f)), "Cancel",
                          Color(0.6f, 0.6f, 0.65f, 1.0f))) {
            service->decline();
            // Stops after a refusal, so the Buy button cannot also answer in the same pass.
            return;
        }
        if (canvas.button(canvas.place(Vec2(0.5f), Vec2(140.0f, 110.0f), Vec2(230.0f, 72.0f)), "Buy",
                          Color(0.2f, 0.6f, 1.0f, 1.0f))) {
            service->approve();
        }
    }

    void back() override {
        // Going back counts as Cancel; confirm below counts as Buy.
        if (auto* service = engine_.findSystem<engine::LocalPurchaseService>()) service->decline();
    }

    void confirm() override {
        if (auto* service = engine_.findSystem<engine::LocalPurchaseService>()) service->approve();
    }

private:
    engine::Engine& engine_;
};

}  // namespace

std::string describeProduct(const std::string& productId) {
    for (const com::FarrowTK::StorePack& pack : com::FarrowTK::allStorePacks()) {
        // Only an exact match of the identifier counts. When no pack matches, the loop ends and
        // the identifier itself is returned.
        if (pack.productId != productId) continue;
        // The price is the identifier's last two numbers: "..._1_99" is $1.99.
        const std::size_t cents = productId.rfind('_');
        // Searches backwards from just before the last underscore to find where the dollars begin.
        const std::size_t dollars = cents == std::string::npos ? std::string::npos : productId.rfind('_', cents - 1);
        std::string price;
        if (dollars != std::string::npos) {
            // For "coins_1_99" the underscores found are at 5 and 7, which gives "1" and "99" and
            // so " for $1.99". With only the one underscore between words the price stays empty
            // and the text ends after the unit.
            price = " for $" + productId.substr(dollars + 1, cents - dollars - 1) + "." + productId.substr(cents + 1);
        }
        const char* unit = pack.currency == com::FarrowTK::StoreCurrency::Coins ? " Coins" : " Gems";
        return std::to_string(pack.amount) + unit + price;
    }
    return productId;
}

std::unique_ptr<engine::WindowOverlay> advertOverlay(engine::Engine& engine) {
    return std::make_unique<AdvertOverlay>(engine);
}

std::unique_ptr<engine::WindowOverlay> purchaseOverlay(engine::Engine& engine) {
    return std::make_unique<PurchaseOverlay>(engine);
}

}  // namespace app
