/*
 * Shows one ad payload either as a panel or as a small floating icon, and reports what the user
 * does with it to the host through ClientIdeSystem::Control. Awake installs the hooks through
 * which the receiver reaches the live view; showNativeAD then clears the old content, fills texts
 * and flags, places both panels, starts the picture downloads and finally activates the outer
 * group. The control handlers depend on the state that call leaves behind: adId and the two click
 * flags. Both ways of closing hide the group and run infoNative, which also stops pending
 * downloads.
 */
#include "game/host/ADCanvasIconInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/media/VideoPlayer.h"
#include "engine/net/HttpFetcher.h"
#include "engine/platform/Screen.h"
#include "game/host/ADCanvasLayout.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/ClientIdeSystem.h"

namespace game {

SIREN_COMPONENT(ADCanvasIconInfo, engine::NoBase) {
    t.Field("Icon_NativeGroup", &ADCanvasIconInfo::Icon_NativeGroup);
    t.Field("Icon_miniAD", &ADCanvasIconInfo::Icon_miniAD);
    t.Field("Icon_miniAdImage", &ADCanvasIconInfo::Icon_miniAdImage);
    t.Field("Icon_miniAdCloseBtn", &ADCanvasIconInfo::Icon_miniAdCloseBtn);
    t.Field("Icon_miniAdCloseIcon", &ADCanvasIconInfo::Icon_miniAdCloseIcon);
    t.Field("Icon_NativeAd", &ADCanvasIconInfo::Icon_NativeAd);
    t.Field("Icon_AdImageGroup", &ADCanvasIconInfo::Icon_AdImageGroup);
    t.Field("Icon_AdImage", &ADCanvasIconInfo::Icon_AdImage);
    t.Field("Icon_AdTextGroup", &ADCanvasIconInfo::Icon_AdTextGroup);
    t.Field("Icon_AdSmallGroup", &ADCanvasIconInfo::Icon_AdSmallGroup);
    t.Field("Icon_AdSmallImage", &ADCanvasIconInfo::Icon_AdSmallImage);
    t.Field("Icon_AdThreeGroup", &ADCanvasIconInfo::Icon_AdThreeGroup);
    t.Field("Icon_AdThreeImages", &ADCanvasIconInfo::Icon_AdThreeImages);
    t.Field("Icon_AdVideoGroup", &ADCanvasIconInfo::Icon_AdVideoGroup);
    t.Field("Icon_Advideo", &ADCanvasIconInfo::Icon_Advideo);
    t.Field("Icon_AdCloseBtn", &ADCanvasIconInfo::Icon_AdCloseBtn);
    t.Field("Icon_AdCloseIcon", &ADCanvasIconInfo::Icon_AdCloseIcon);
    t.Field("Icon_AdSourceText", &ADCanvasIconInfo::Icon_AdSourceText);
    t.Field("Icon_AdTitle", &ADCanvasIconInfo::Icon_AdTitle);
    t.Field("AdTextGroupBtn", &ADCanvasIconInfo::AdTextGroupBtn);
    t.Field("AdCloseIconBtn", &ADCanvasIconInfo::AdCloseIconBtn);
    t.Field("adId", &ADCanvasIconInfo::adId);
    t.Operation("clickNativeBtn", &ADCanvasIconInfo::clickNativeBtn);
    t.Operation("onNativeDownload", &ADCanvasIconInfo::onNativeDownload);
    t.Operation("onNativeClose", &ADCanvasIconInfo::onNativeClose);
    t.Operation("clickNativeCloseBg", &ADCanvasIconInfo::clickNativeCloseBg);
    t.Operation("clickNativeTextGroup", &ADCanvasIconInfo::clickNativeTextGroup);
    t.Operation("onCallNativeClose", &ADCanvasIconInfo::onCallNativeClose);
    t.Operation("setIconShow", &ADCanvasIconInfo::setIconShow);
    t.Operation("Func", &ADCanvasIconInfo::Func);
}

namespace {
constexpr int kMiniIconForm = 2;
}  // namespace

void ADCanvasIconInfo::InstallHooks(engine::Engine& engine) {
    auto& hooks = engine.Service<ReceiverHooks>();
    hooks.showIconNativeAd = ShowOnLiveView<ADCanvasIconInfo>;
    hooks.closeIconNativeAd = CloseLiveView<ADCanvasIconInfo>;
    // Looks the view up at each call instead of capturing it, so the hook holds no pointer to a
    // destroyed view and does nothing when none is found.
    hooks.setIconNativeGroupActive = [](bool show) {
        if (auto* view = engine::FindObjectOfType<ADCanvasIconInfo>()) view->setIconShow(show);
    };
}

void ADCanvasIconInfo::Awake() {
    InstallHooks(engine());
    // The fetcher joins the frame loop now, with the scene: made on the first download, it would
    // join while the host's message is being delivered from inside that loop.
    engine().Service<engine::HttpFetcher>();
}

// ---- from the receiver ----

void ADCanvasIconInfo::showNativeAD(const QNVNaviteAdData& data) {
    // Clearing comes first, so a payload rejected on the next line still removes the previous ad's
    // pictures, texts and flags.
    infoNative();
    if (data.code != 200 || data.adList.empty()) return;
    const QNVNaviteAdItem& item = data.adList.front();

    Icon_AdSourceText->text = item.source;
    Icon_AdTitle->text = item.title;
    positionAssay(Icon_NativeAd->rectTransform(), data.icon);
    positionAssay(Icon_miniAD->rectTransform(), data.icon);
    AdTextGroupBtn = data.config.isTextBtn;
    AdCloseIconBtn = data.config.closeBgBtn;

    if (data.icon.type == kMiniIconForm) {
        ShapeCloseArea(Icon_miniAdCloseBtn.Get(), data.config);
        // Without any address there is nothing to name the picture by; an empty one still shows
        // the icon, whose download then fails like any other.
        if (item.icon.empty() && item.imgUrlList.empty()) return;
        // The icon address wins; with an empty one and a list of a.png, b.png the download takes
        // a.png. front() has an element here because the check above has returned otherwise.
        downloads_.Start(*this, !item.icon.empty() ? item.icon : item.imgUrlList.front(), Icon_miniAdImage.Get());
        Icon_miniAD->SetActive(true);
    } else {
        ShapeCloseArea(Icon_AdCloseBtn.Get(), data.config);
        // On false the method ends with both panels hidden and no show reported.
        if (!StartPictureLayout(Pictures(), item, ThreePictureFill::FirstSlotOnly, *this, downloads_)) return;
        Icon_NativeAd->SetActive(true);
    }

    Icon_NativeGroup->SetActive(true);
    adId = item.adId;
    ClientIdeSystem::Control("icon_reportAdShow", adId);
}

void ADCanvasIconInfo::onCallNativeClose() {
    Icon_NativeGroup->SetActive(false);
    infoNative();
}

// Switches only the outer group: pictures, texts and adId stay, so showing it again brings back
// the same ad without a second show report.
void ADCanvasIconInfo::setIconShow(bool show) { Icon_NativeGroup->SetActive(show); }

// ---- the panel's controls ----

void ADCanvasIconInfo::clickNativeBtn() {
    engine::Log::Info("点击广告");
    if (!adId.empty()) ClientIdeSystem::Control("icon_reportAdClick", adId);
}

void ADCanvasIconInfo::onNativeDownload() {
    engine::Log::Info("点击下载按钮");
    if (!adId.empty()) ClientIdeSystem::Control("icon_startDownload", adId);
}

void ADCanvasIconInfo::onNativeClose() {
    engine::Log::Info("关闭广告");
    Icon_NativeGroup->SetActive(false);
    // infoNative leaves adId alone, which is why the report after it can still name the closed ad.
    infoNative();
    ClientIdeSystem::Control("icon_reportAdclose", adId);
}

void ADCanvasIconInfo::clickNativeCloseBg() {
    engine::Log::Info("点击关闭");
    // The flag comes from the payload's closeBgBtn and is false after clearing, so this control
    // counts as an ad click only when the shown ad asked for it.
    if (AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasIconInfo::clickNativeTextGroup() {
    engine::Log::Info("点击文字");
    if (AdTextGroupBtn) clickNativeBtn();
}

void ADCanvasIconInfo::Func() {
    // What the video plays is set in the layout; the view only starts it.
    if (auto* player = Icon_Advideo->GetComponent<engine::VideoPlayer>())
        player->Play();
    else
        engine::Log::Warning("ADCanvasIconInfo: no video player on " + Icon_Advideo->gameObject()->name());
}

void ADCanvasIconInfo::infoNative() {
    // A picture still on its way belongs to the ad being cleared.
    downloads_.StopAll(*this);

    Icon_miniAD->SetActive(false);
    Icon_miniAdImage->SetSprite(nullptr);
    Icon_NativeAd->SetActive(false);
    ClearPictures(Pictures());
    AdTextGroupBtn = false;
    AdCloseIconBtn = false;
    Icon_AdSourceText->text.clear();
    Icon_AdTitle->text.clear();
}

// Anchors the panel to the named edges and offsets its centre by half its size plus the given
// distance. Example: a panel 100 wide with horizontal "left" and 20 gets anchor 0 and x = 50 + 20
// = 70, leaving a gap of 20; "right" gives anchor 1 and x = -70.
void ADCanvasIconInfo::positionAssay(engine::RectTransform* panel, const QNVIconAd& icon) {
    const engine::Rect rect = panel->rect();
    const float halfW = rect.width / 2, halfH = rect.height / 2;
    const float across = static_cast<float>(icon.horizontal_num), down = static_cast<float>(icon.vertical_num);

    // Any other edge name, or none, keeps the centre anchor with the raw number as a signed
    // offset.
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 at{across, down};
    if (icon.horizontal == "left") {
        anchor.x = 0;
        at.x = halfW + across;
    } else if (icon.horizontal == "right") {
        anchor.x = 1;
        at.x = -(halfW + across);
    }
    if (icon.vertical == "top") {
        anchor.y = 1;
        // y grows upward, so hanging below the top edge takes a negative offset.
        at.y = -(halfH + down);
    } else if (icon.vertical == "bottom") {
        anchor.y = 0;
        at.y = halfH + down;
    }

    // Against the screen's pixels, not canvas units: the host measures its offsets that way.
    const auto& screen = engine().Service<engine::Screen>();
    auto clamp = [](float value, float screenSide, float half) {
        // Limits the magnitude and keeps the sign: a screen side of 1080 and a half of 50 give a
        // limit of 1030, so 1200 becomes 1030 and -1200 becomes -1030.
        float limit = screenSide - half;
        if (value > 0 && value > limit) return limit;
        if (value <= 0 && -value > limit) return -limit;
        return value;
    };
    at.x = clamp(at.x, static_cast<float>(screen.width()), halfW);
    at.y = clamp(at.y, static_cast<float>(screen.height()), halfH);

    panel->anchorMin = anchor;
    panel->anchorMax = anchor;
    // With both anchors on one point sizeDelta is the whole size, so writing back the size
    // measured at the top keeps it even if the anchors were apart before.
    panel->sizeDelta = {rect.width, rect.height};
    panel->anchoredPosition = at;
}

// ---- helpers ----

NativeAdPictures ADCanvasIconInfo::Pictures() const {
    return {.imageGroup = Icon_AdImageGroup.Get(),
            .image = Icon_AdImage.Get(),
            .smallGroup = Icon_AdSmallGroup.Get(),
            .smallImage = Icon_AdSmallImage.Get(),
            .threeGroup = Icon_AdThreeGroup.Get(),
            .threeImages = Icon_AdThreeImages,
            .videoGroup = Icon_AdVideoGroup.Get(),
            .video = Icon_Advideo.Get()};
}

}  // namespace game
