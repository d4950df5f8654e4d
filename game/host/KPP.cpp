/*
 * Holds the player at a consent view until agreement is stored, then shows a short advice view and
 * loads the game scene. Start skips the consent view when the stored answer is already there;
 * otherwise onEnter saves it, and both routes meet in openGame. From there a timer drives the
 * scene change, while the host's channel information fills in the age badge and the two SCI labels
 * if it arrives in time.
 */
#include "game/host/KPP.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Image.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "game/host/ClientIdeSystem.h"

namespace game {

SIREN_COMPONENT(KPP, engine::NoBase) {
    t.Field("ppView", &KPP::ppView);
    t.Field("hdView", &KPP::hdView);
    t.Field("AGE", &KPP::AGE);
    t.Field("SCI_author", &KPP::SCI_author);
    t.Field("SCI_number", &KPP::SCI_number);
    t.Field("AGEImgArr", &KPP::AGEImgArr);
    t.Field("AGEText", &KPP::AGEText);
    t.Field("AGETexts", &KPP::AGETexts);
    t.Field("AGEColors", &KPP::AGEColors);
    t.Operation("onEnter", &KPP::onEnter);
    t.Operation("onExit", &KPP::onExit);
    t.Operation("showPP", &KPP::showPP);
    t.Operation("openGame", &KPP::openGame);
    t.Operation("showHealthAdvice", &KPP::showHealthAdvice);
    // showHealthAdvice schedules this operation by the same string, so the two names must change
    // together.
    t.Operation("JumpGameScene", &KPP::JumpGameScene);
}

namespace {
constexpr int kAgeRatings = 4;
constexpr float kHealthAdviceSeconds = 1.5f;
constexpr int kBadgeWidth = 96;
constexpr int kBadgeHeight = 120;
constexpr float kBadgeCorner = 18;
}  // namespace

void KPP::Awake() {
    AGEImgArr.resize(kAgeRatings);
    for (int i = 0; i < kAgeRatings; ++i) {
        // Sprites already assigned are kept, and a rating without a colour stays empty: with two
        // colours, only the first two slots can be drawn.
        if (AGEImgArr[i].value || i >= static_cast<int>(AGEColors.size())) continue;
        AGEImgArr[i].value = DrawBadge(AGEColors[i]);
    }
}

void KPP::Start() {
    if (engine().prefs().GetString(kAgreeKey) == kAgreed) {
        openGame();
        return;
    }
    ppView->SetActive(true);
}

void KPP::onEnter() {
    auto& prefs = engine().prefs();
    // Saved to disk before the game opens, so the next start finds the agreement and goes straight
    // on.
    prefs.SetString(kAgreeKey, kAgreed);
    prefs.Save();
    openGame();
}

void KPP::onExit() { ClientIdeSystem::Control("ADShowQuit"); }

void KPP::showPP() { ClientIdeSystem::Control("YinSiZhengCe"); }

void KPP::openGame() {
    ClientIdeSystem::Control("onEnterGame", "");
    showHealthAdvice();
}

void KPP::showHealthAdvice() {
    ppView->SetActive(false);
    // The badge and both labels start hidden because the answer turns on only those it has data
    // for; without an answer they stay hidden.
    AGE->gameObject()->SetActive(false);
    SCI_author->gameObject()->SetActive(false);
    SCI_number->gameObject()->SetActive(false);
    hdView->SetActive(true);
    // The scene moves on whether or not the host answers; a late answer finds the gate gone.
    Invoke("JumpGameScene", kHealthAdviceSeconds);
    engine::Ref<KPP> self = this;
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([self](ChannelObj channel) {
        if (self) self->OnChannelInfo(channel);
    }));
}

void KPP::OnChannelInfo(const ChannelObj& channel) {
    // Ratings count from 1 and the arrays from 0, so rating 3 uses index 2. A value outside 1 to 4
    // leaves the badge hidden.
    if (channel.AGE >= 1 && channel.AGE <= kAgeRatings) {
        auto index = static_cast<std::size_t>(channel.AGE - 1);
        AGE->gameObject()->SetActive(true);
        // A short array gives an empty sprite or text instead of a read past its end.
        AGE->SetSprite(index < AGEImgArr.size() ? AGEImgArr[index].value : nullptr);
        if (AGEText) AGEText->text = index < AGETexts.size() ? AGETexts[index] : "";
    }
    if (!channel.SCIauthor.empty()) {
        SCI_author->gameObject()->SetActive(true);
        SCI_author->text = channel.SCIauthor;
    }
    if (!channel.SCInumber.empty()) {
        SCI_number->gameObject()->SetActive(true);
        SCI_number->text = channel.SCInumber;
    }
}

void KPP::JumpGameScene() { engine().scenes().LoadScene(1); }

std::shared_ptr<engine::Sprite> KPP::DrawBadge(engine::Color color) {
    engine::Image image;
    image.width = kBadgeWidth;
    image.height = kBadgeHeight;
    image.rgba.resize(static_cast<std::size_t>(kBadgeWidth) * kBadgeHeight * 4);
    // Clamps to the range 0 to 1 and rounds to the nearest byte, so 0.5 becomes 128.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const float halfW = kBadgeWidth / 2.0f, halfH = kBadgeHeight / 2.0f;
    for (int y = 0; y < kBadgeHeight; ++y) {
        for (int x = 0; x < kBadgeWidth; ++x) {
            // Distance outside the rounded rectangle, sampled at the pixel centre; one pixel of
            // soft edge keeps the corners smooth.
            float qx = std::abs(x + 0.5f - halfW) - (halfW - kBadgeCorner);
            float qy = std::abs(y + 0.5f - halfH) - (halfH - kBadgeCorner);
            // Negative inside the shape and positive outside. The corner pixel (0, 0) has qx and
            // qy of 17.5, giving about 24.7 - 18 = 6.7, well outside. Pixel (0, 60) on the
            // straight left edge gives 17.5 - 18 = -0.5, just inside.
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                            std::min(std::max(qx, qy), 0.0f) - kBadgeCorner;
            // Those two pixels get coverage 0 and 1; a pixel centre exactly on the outline gets
            // one half.
            float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * kBadgeWidth + x) * 4];
            px[0] = channel(color.r);
            px[1] = channel(color.g);
            px[2] = channel(color.b);
            // Only alpha fades at the edge; the colour stays at full strength, so the soft rim
            // does not darken.
            px[3] = channel(color.a * coverage);
        }
    }
    return engine::Sprite::FromImage(std::move(image));
}

}  // namespace game
