/*
 * Shows on a canvas above the game what a phone's host would show: a reward video, an info card
 * and toasts. Create builds the panels once, hides them and hooks itself to the host's onCall,
 * through which calls open the info card and the toasts. The video has no such call: each frame
 * UpdateVideo asks the host whether one is playing and matches the panel to the answer. The
 * overlay keeps no video clock of its own, while toasts age here by real time.
 */
#include "app/HostOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "app/DesktopHost.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Above every panel of the game, the operate events' rain included.
constexpr int kOverlaySortingOrder = 30000;

const Color kInk{0.13f, 0.15f, 0.2f, 1};
const Color kAccent{1.0f, 0.62f, 0.12f, 1};

// A rectangle stretched between two anchors of its parent, inset by `inset` units on each side
// (negative grows it), or of a fixed `size` around the anchors' point when they coincide.
GameObject* Area(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position = {},
                 Vec2 size = {}) {
    // `size` is added to the span between the anchors. Stretched over the whole parent, {-60, -20}
    // leaves a margin of 30 units left and right and 10 above and below; with both anchors at one
    // point it is the plain width and height.
    GameObject* go = GameObject::Create(name, parent->transform(), true);
    auto* rect = go->rectTransform();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return go;
}

GameObject* Fullscreen(const char* name, GameObject* parent) { return Area(name, parent, {0, 0}, {1, 1}); }

engine::ui::Image* Fill(GameObject* go, Color color, bool rounded) {
    auto* image = go->AddComponent<engine::ui::Image>();
    image->color = color;
    if (rounded) image->type = engine::ui::ImageType::Sliced;
    return image;
}

engine::Text* Label(GameObject* go, const std::string& text, int size, Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false) {
    auto* label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    label->bold = bold;
    // Text takes no pointer, so a press on a button's label reaches the button's own image behind
    // it.
    label->raycastTarget = false;
    return label;
}

engine::Button* RoundButton(const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                            const std::string& text, Color fill) {
    GameObject* go = Area(name, parent, anchor, anchor, position, size);
    Fill(go, fill, true);
    auto* button = go->AddComponent<engine::Button>();
    Label(Fullscreen("Label", go), text, 46, Color::White(), engine::TextAnchor::MiddleCenter, true);
    return button;
}

}  // namespace

HostOverlay* HostOverlay::Create(DesktopHost& host, bool chinese) {
    GameObject* root = GameObject::Create("DesktopHostOverlay", nullptr, true);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kOverlaySortingOrder;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    // Matching the height alone keeps 1080 units from top to bottom whatever the window's shape; a
    // wider window only adds room at the sides.
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 1;
    // Kept when scenes change, since the host it serves is not tied to a scene.
    engine::DontDestroyOnLoad(root);

    // The panels must be built before the first Update, which uses video_ without testing it.
    auto* overlay = root->AddComponent<HostOverlay>();
    overlay->host_ = &host;
    overlay->chinese_ = chinese;
    overlay->BuildVideo();
    overlay->BuildInfo();
    overlay->toastStack_ = Area("Toasts", root, {0.5f, 0}, {0.5f, 0}, {0, 70}, {1100, 0});
    // The host may outlive this object, so the callback holds a Ref and tests it on each call. The
    // host has room for one callback, and this replaces one set earlier.
    host.onCall = [overlay = engine::Ref<HostOverlay>(overlay)](const std::string& method, const std::string& argument) {
        if (overlay) overlay->OnHostCall(method, argument);
    };
    return overlay;
}

// Runs inside DesktopHost::Call after the answer, if there is one, has been queued, so what is
// shown here does not hold an answer back. Other methods show nothing.
void HostOverlay::OnHostCall(const std::string& method, const std::string& argument) {
    if (method == "ADShowAlert") {
        ShowToast(argument);
    } else if (method == "YinSiZhengCe") {
        ShowInfo(Say("Privacy policy", "隐私政策"), host_->Settings().privacyText);
    } else if (method == "ADShowMoreExciting") {
        ShowInfo(Say("More games", "更多游戏"),
                 Say("More games from the Siren team will be listed here. Thank you for playing!",
                     "更多精彩游戏即将上线，感谢你的支持！"));
    }
}

// ---- the reward video --------------------------------------------------------------------------

void HostOverlay::BuildVideo() {
    GameObject* video = Fullscreen("RewardVideo", gameObject());
    Fill(video, {0.03f, 0.04f, 0.07f, 0.97f}, false);  // takes every pointer: the game waits

    GameObject* screen = Area("Screen", video, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1280, 720});
    Fill(screen, {0.16f, 0.42f, 0.62f, 1}, true);
    GameObject* play = Area("Play", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {200, 200});
    Fill(play, {1, 1, 1, 0.9f}, true);
    Label(Fullscreen("Mark", play), "▶", 110, {0.16f, 0.42f, 0.62f, 1});
    Label(Area("Caption", screen, {0, 0}, {1, 0}, {0, 150}, {-80, 120}),
          Say("Watch the video to the end to get your reward", "看完视频即可领取奖励"), 52, Color::White());

    GameObject* track = Area("Track", video, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -360}, {1280, 18});
    Fill(track, {1, 1, 1, 0.18f}, true);
    // The bar always covers the whole track; only its fill amount changes, from 0 at the start to
    // 1 at the end.
    GameObject* bar = Fullscreen("Bar", track);
    progress_ = Fill(bar, kAccent, false);
    progress_->type = engine::ui::ImageType::Filled;
    progress_->fillMethod = engine::ui::FillMethod::Horizontal;
    progress_->fillAmount = 0;

    GameObject* badge = Area("Badge", video, {0, 1}, {0, 1}, {190, -80}, {300, 76});
    Fill(badge, {1, 1, 1, 0.16f}, true);
    Label(Fullscreen("Text", badge), Say("Reward video", "奖励视频"), 38, Color::White());

    GameObject* clock = Area("Countdown", video, {1, 1}, {1, 1}, {-110, -90}, {120, 120});
    Fill(clock, {0, 0, 0, 0.55f}, true);
    // The "5" is a first text only; UpdateVideo replaces it in the same step that shows the panel.
    countdown_ = Label(Fullscreen("Seconds", clock), "5", 64, Color::White(), engine::TextAnchor::MiddleCenter, true);

    skipBtn_ = RoundButton("SkipBtn", video, {1, 0}, {-210, 90}, {320, 110}, Say("Skip", "跳过"), {0.35f, 0.37f, 0.42f, 1});
    // Updating right away hides the panel with the press instead of a frame later. If another
    // video is queued, the panel stays up and shows that one's time. The game hears of the failure
    // at the host's next Tick.
    skipBtn_->onClick.AddListener([this] {
        if (host_) host_->SkipVideo();
        UpdateVideo();
    });
    video_ = video;
    video->SetActive(false);
}

void HostOverlay::UpdateVideo() {
    bool playing = host_ && host_->VideoShowing();
    // Switched only on a change, not set anew each frame.
    if (video_->activeSelf() != playing) video_->SetActive(playing);
    if (!playing) return;
    // The lower bound keeps a video length of 0 from dividing by zero below.
    float total = std::max(host_->Settings().videoSeconds, 0.001f);
    float left = host_->VideoSecondsLeft();
    // Rounded up, so the count reaches 0 only when no time is left: with 4.2 of 5 seconds to go it
    // reads 5 and the bar is filled to 0.16.
    countdown_->text = std::to_string(static_cast<int>(std::ceil(left)));
    progress_->SetFillAmount(1 - left / total);
}

bool HostOverlay::videoShown() const { return video_ && video_->activeSelf(); }

// ---- info cards --------------------------------------------------------------------------------

void HostOverlay::BuildInfo() {
    GameObject* info = Fullscreen("Info", gameObject());
    Fill(info, {0, 0, 0, 0.6f}, false);
    // Raised a little, so the toasts below stay clear of its button.
    GameObject* card = Area("Card", info, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {1200, 680});
    Fill(card, {0.98f, 0.97f, 0.94f, 1}, true);
    GameObject* header = Area("Header", card, {0, 1}, {1, 1}, {0, -70}, {0, 140});
    Fill(header, kAccent, true);
    infoTitle_ = Label(Fullscreen("Title", header), "", 56, Color::White(), engine::TextAnchor::MiddleCenter, true);
    // The body must fit between header and button. In the 680 high card it is 350 high and raised
    // by 10, so it spans 175 to 525 from the bottom; the button ends at 155 and the header begins
    // at 540. Changing one of these sizes means checking the others.
    infoBody_ = Label(Area("Body", card, {0, 0}, {1, 1}, {0, 10}, {-140, -330}), "", 40, kInk,
                      engine::TextAnchor::UpperLeft);
    infoBody_->lineSpacing = 1.25f;
    infoOk_ = RoundButton("OkBtn", card, {0.5f, 0}, {0, 100}, {360, 110}, Say("OK", "知道了"), {0.22f, 0.63f, 0.35f, 1});
    // info_ is read when the button is pressed, by which time the assignment below has been made.
    infoOk_->onClick.AddListener([this] { info_->SetActive(false); });
    info_ = info;
    info->SetActive(false);
}

// Both info texts share one card, so a call made while it is open replaces its text.
void HostOverlay::ShowInfo(const std::string& title, const std::string& body) {
    infoTitle_->text = title;
    infoBody_->text = body;
    info_->SetActive(true);
}

bool HostOverlay::infoShown() const { return info_ && info_->activeSelf(); }

// ---- toasts ------------------------------------------------------------------------------------

void HostOverlay::ShowToast(const std::string& text) {
    // The newest at the bottom; older ones move up. More than three at once would cover the game.
    if (toasts_.size() >= 3) {
        // New toasts are added at the back, so the front is the oldest. Its object is destroyed
        // first, because the entry erased next holds the reference to it.
        engine::Destroy(toasts_.front().object.Get());
        toasts_.erase(toasts_.begin());
    }
    GameObject* toast = Area("Toast", toastStack_.Get(), {0.5f, 0}, {0.5f, 0}, {}, {1100, 110});
    auto* fade = toast->AddComponent<engine::CanvasGroup>();
    fade->blocksRaycasts = false;  // a notice never stands between the finger and the game
    // Opaque: the menu's footer hint sits at the same height and must not show through the text.
    Fill(toast, {0.08f, 0.09f, 0.12f, 1}, true);
    Label(Area("Text", toast, {0, 0}, {1, 1}, {}, {-60, -20}), text, 40, Color::White());
    toasts_.push_back({toast, fade, text, 0});
    // A step of 0 puts the new toast in place and moves the older ones up at once, without ageing
    // them.
    UpdateToasts(0);
}

void HostOverlay::UpdateToasts(float realSeconds) {
    for (auto& toast : toasts_) toast.age += realSeconds;
    // An entry goes when its time is up or when its object has already been destroyed elsewhere.
    // The loop below relies on this, as it uses each remaining object without a test.
    std::erase_if(toasts_, [](Toast& toast) {
        if (toast.age < kToastSeconds && toast.object) return false;
        if (toast.object) engine::Destroy(toast.object.Get());
        return true;
    });
    float y = 0;
    // Walks from newest to oldest: three toasts sit at 0, 130 and 260, which leaves 20 units
    // between boxes 110 high. With 0.1 s left a toast's alpha is 0.25, and the clamp holds it at 1
    // until the fade begins.
    for (auto it = toasts_.rbegin(); it != toasts_.rend(); ++it, y += 130) {
        it->object->rectTransform()->anchoredPosition = {0, y};
        // The last 0.4 s fade out.
        it->fade->alpha = std::clamp((kToastSeconds - it->age) / 0.4f, 0.0f, 1.0f);
    }
}

std::vector<std::string> HostOverlay::toastTexts() const {
    std::vector<std::string> texts;
    for (const Toast& toast : toasts_) texts.push_back(toast.text);
    return texts;
}

// Takes the callback off the host, which must therefore still exist when the overlay is destroyed.
void HostOverlay::OnDestroy() {
    if (host_) host_->onCall = nullptr;
}

void HostOverlay::Update() {
    UpdateVideo();
    // Unscaled time lets toasts expire even while the game's clock stands still.
    UpdateToasts(engine().time().unscaledDeltaTime);
}

}  // namespace app
