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
#include "game/host/DonwoladPic.h"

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
    hooks.showIconNativeAd = [](const std::string& payload) {
        auto data = ReadNaviteAdData(payload);
        if (!data) return NativeAdResult::NoRecord;
        auto* view = engine::FindObjectOfType<ADCanvasIconInfo>();
        if (!view) return NativeAdResult::NoView;
        view->showNativeAD(*data);
        return NativeAdResult::Shown;
    };
    hooks.closeIconNativeAd = [] {
        auto* view = engine::FindObjectOfType<ADCanvasIconInfo>();
        if (view) view->onCallNativeClose();
        return view != nullptr;
    };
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
        Download(!item.icon.empty() ? item.icon : item.imgUrlList.front(), Icon_miniAdImage.Get());
        Icon_miniAD->SetActive(true);
    } else {
        ShapeCloseArea(Icon_AdCloseBtn.Get(), data.config);
        if (!StartLayout(item)) return;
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
    infoNative();
    ClientIdeSystem::Control("icon_reportAdclose", adId);
}

void ADCanvasIconInfo::clickNativeCloseBg() {
    engine::Log::Info("点击关闭");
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
    for (auto id : downloads_) StopCoroutine(id);
    downloads_.clear();

    Icon_miniAD->SetActive(false);
    Icon_miniAdImage->SetSprite(nullptr);
    Icon_NativeAd->SetActive(false);
    Icon_AdImageGroup->SetActive(false);
    Icon_AdSmallGroup->SetActive(false);
    Icon_AdThreeGroup->SetActive(false);
    Icon_AdVideoGroup->SetActive(false);
    AdTextGroupBtn = false;
    AdCloseIconBtn = false;
    Icon_AdSourceText->text.clear();
    Icon_AdTitle->text.clear();
    Icon_Advideo->SetSprite(nullptr);
    Icon_AdImage->SetSprite(nullptr);
    Icon_AdSmallImage->SetSprite(nullptr);
    for (auto& slot : Icon_AdThreeImages)
        if (slot) slot->SetSprite(nullptr);
}

void ADCanvasIconInfo::positionAssay(engine::RectTransform* panel, const QNVIconAd& icon) {
    const engine::Rect rect = panel->rect();
    const float halfW = rect.width / 2, halfH = rect.height / 2;
    const float across = static_cast<float>(icon.horizontal_num), down = static_cast<float>(icon.vertical_num);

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
        at.y = -(halfH + down);
    } else if (icon.vertical == "bottom") {
        anchor.y = 0;
        at.y = halfH + down;
    }

    // Against the screen's pixels, not canvas units: the host measures its offsets that way.
    const auto& screen = engine().Service<engine::Screen>();
    auto clamp = [](float value, float screenSide, float half) {
        float limit = screenSide - half;
        if (value > 0 && value > limit) return limit;
        if (value <= 0 && -value > limit) return -limit;
        return value;
    };
    at.x = clamp(at.x, static_cast<float>(screen.width()), halfW);
    at.y = clamp(at.y, static_cast<float>(screen.height()), halfH);

    panel->anchorMin = anchor;
    panel->anchorMax = anchor;
    panel->sizeDelta = {rect.width, rect.height};
    panel->anchoredPosition = at;
}

// ---- helpers ----

bool ADCanvasIconInfo::StartLayout(const QNVNaviteAdItem& item) {
    const auto& urls = item.imgUrlList;
    const std::string first = urls.empty() ? std::string() : urls.front();
    switch (LayoutFor(item.creativeType)) {
        case NativeLayout::TextsOnly:
            return true;
        case NativeLayout::BigPicture:
            if (first.empty()) return false;
            Download(first, Icon_AdImage.Get());
            Icon_AdImageGroup->SetActive(true);
            return true;
        case NativeLayout::VideoCover:
            if (first.empty()) return false;
            Download(first, Icon_Advideo.Get());
            Icon_AdVideoGroup->SetActive(true);
            return true;
        case NativeLayout::SmallPicture:
            if (urls.empty()) return false;
            if (first.empty()) return true;  // texts only, still shown and reported
            Download(first, Icon_AdSmallImage.Get());
            Icon_AdSmallGroup->SetActive(true);
            return true;
        case NativeLayout::ThreePictures:
            if (urls.empty()) return false;
            // The icon panel is small: one picture, in the first slot.
            if (!Icon_AdThreeImages.empty()) Download(first, Icon_AdThreeImages.front().Get());
            Icon_AdThreeGroup->SetActive(true);
            return true;
    }
    return true;
}

void ADCanvasIconInfo::Download(const std::string& path, engine::ui::Image* image) {
    if (!image) return;
    if (auto id = StartCoroutine(DonwoladPic(path, image, DownloadLog::FailuresOnly))) downloads_.push_back(id);
}

}  // namespace game
