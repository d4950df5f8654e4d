#include "game/host/ADCanvasInfo.h"

#include "engine/canvas/CanvasScaler.h"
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

SIREN_COMPONENT(ADCanvasInfo, engine::NoBase) {
    t.Field("NativeAd", &ADCanvasInfo::NativeAd);
    t.Field("AdImageGroup", &ADCanvasInfo::AdImageGroup);
    t.Field("AdImage", &ADCanvasInfo::AdImage);
    t.Field("AdTextGroup", &ADCanvasInfo::AdTextGroup);
    t.Field("AdSmallGroup", &ADCanvasInfo::AdSmallGroup);
    t.Field("AdSmallImage", &ADCanvasInfo::AdSmallImage);
    t.Field("AdThreeGroup", &ADCanvasInfo::AdThreeGroup);
    t.Field("AdThreeImages", &ADCanvasInfo::AdThreeImages);
    t.Field("AdVideoGroup", &ADCanvasInfo::AdVideoGroup);
    t.Field("Advideo", &ADCanvasInfo::Advideo);
    t.Field("AdCloseBtn", &ADCanvasInfo::AdCloseBtn);
    t.Field("AdCloseIcon", &ADCanvasInfo::AdCloseIcon);
    t.Field("AdBtn", &ADCanvasInfo::AdBtn);
    t.Field("AdBtnText", &ADCanvasInfo::AdBtnText);
    t.Field("AdSourceText", &ADCanvasInfo::AdSourceText);
    t.Field("AdTitle", &ADCanvasInfo::AdTitle);
    t.Field("AdTextGroupBtn", &ADCanvasInfo::AdTextGroupBtn);
    t.Field("AdCloseIconBtn", &ADCanvasInfo::AdCloseIconBtn);
    t.Field("adId", &ADCanvasInfo::adId);
    t.Operation("clickNativeBtn", &ADCanvasInfo::clickNativeBtn);
    t.Operation("onNativeDownload", &ADCanvasInfo::onNativeDownload);
    t.Operation("onNativeClose", &ADCanvasInfo::onNativeClose);
    t.Operation("clickNativeCloseBg", &ADCanvasInfo::clickNativeCloseBg);
    t.Operation("clickNativeTextGroup", &ADCanvasInfo::clickNativeTextGroup);
    t.Operation("onCallNativeClose", &ADCanvasInfo::onCallNativeClose);
    t.Operation("Func", &ADCanvasInfo::Func);
}

void ADCanvasInfo::InstallHooks(engine::Engine& engine) {
    auto& hooks = engine.Service<ReceiverHooks>();
    hooks.showNativeAd = [](const std::string& payload) {
        auto data = ReadNaviteAdData(payload);
        if (!data) return NativeAdResult::NoRecord;
        auto* view = engine::FindObjectOfType<ADCanvasInfo>();
        if (!view) return NativeAdResult::NoView;
        view->showNativeAD(*data);
        return NativeAdResult::Shown;
    };
    hooks.closeNativeAd = [] {
        auto* view = engine::FindObjectOfType<ADCanvasInfo>();
        if (view) view->onCallNativeClose();
        return view != nullptr;
    };
}

void ADCanvasInfo::Awake() {
    InstallHooks(engine());
    // The fetcher joins the frame loop now, with the scene: made on the first download, it would
    // join while the host's message is being delivered from inside that loop.
    engine().Service<engine::HttpFetcher>();
}

void ADCanvasInfo::Start() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    const auto& screen = engine().Service<engine::Screen>();
    bool wide = screen.width() > screen.height();
    scaler->referenceResolution = wide ? engine::Vec2{1024, 576} : engine::Vec2{576, 1024};
    scaler->matchWidthOrHeight = wide ? 1.0f : 0.0f;
}

// ---- from the receiver ----

void ADCanvasInfo::showNativeAD(const QNVNaviteAdData& data) {
    infoNative();
    engine::Log::Info(ToJsonText(data) + "=================>>>>>>>>>>>");
    if (data.code != 200 || data.adList.empty()) return;
    const QNVNaviteAdItem& item = data.adList.front();

    AdSourceText->text = item.source;
    AdBtnText->text = item.clickBtnTxt;
    AdTitle->text = item.title;
    engine::Log::Info(ToJsonText(data.config) + "============>希纳是");
    ShapeCloseArea(AdCloseBtn.Get(), data.config);
    AdTextGroupBtn = data.config.isTextBtn;
    AdCloseIconBtn = data.config.closeBgBtn;
    if (!StartLayout(item)) return;

    NativeAd->SetActive(true);
    adId = item.adId;
    ClientIdeSystem::Control("reportAdShow", adId);
}

void ADCanvasInfo::onCallNativeClose() {
    NativeAd->SetActive(false);
    infoNative();
}

// ---- the panel's controls ----

void ADCanvasInfo::clickNativeBtn() {
    engine::Log::Info("点击广告");
    if (!adId.empty()) ClientIdeSystem::Control("reportAdClick", adId);
}

void ADCanvasInfo::onNativeDownload() {
    engine::Log::Info("点击下载按钮");
    if (!adId.empty()) ClientIdeSystem::Control("startDownload", adId);
}

void ADCanvasInfo::onNativeClose() {
    engine::Log::Info("关闭广告");
    NativeAd->SetActive(false);
    infoNative();
    ClientIdeSystem::Control("reportAdclose", adId);
}

void ADCanvasInfo::clickNativeCloseBg() {
    engine::Log::Info("点击关闭");
    if (AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasInfo::clickNativeTextGroup() {
    engine::Log::Info("点击文字");
    if (AdTextGroupBtn) clickNativeBtn();
}

void ADCanvasInfo::Func() {
    // What the video plays is set in the layout; the view only starts it.
    if (auto* player = Advideo->GetComponent<engine::VideoPlayer>())
        player->Play();
    else
        engine::Log::Warning("ADCanvasInfo: no video player on " + Advideo->gameObject()->name());
}

void ADCanvasInfo::infoNative() {
    // A picture still on its way belongs to the ad being cleared.
    for (auto id : downloads_) StopCoroutine(id);
    downloads_.clear();

    AdImageGroup->SetActive(false);
    AdSmallGroup->SetActive(false);
    AdThreeGroup->SetActive(false);
    AdVideoGroup->SetActive(false);
    AdTextGroupBtn = false;
    AdCloseIconBtn = false;
    AdSourceText->text.clear();
    AdBtnText->text.clear();
    AdTitle->text.clear();
    Advideo->SetSprite(nullptr);
    AdImage->SetSprite(nullptr);
    AdSmallImage->SetSprite(nullptr);
    for (auto& slot : AdThreeImages)
        if (slot) slot->SetSprite(nullptr);
}

// ---- helpers ----

bool ADCanvasInfo::StartLayout(const QNVNaviteAdItem& item) {
    const auto& urls = item.imgUrlList;
    const std::string first = urls.empty() ? std::string() : urls.front();
    switch (LayoutFor(item.creativeType)) {
        case NativeLayout::TextsOnly:
            return true;
        case NativeLayout::BigPicture:
            if (first.empty()) return false;
            Download(first, AdImage.Get());
            AdImageGroup->SetActive(true);
            return true;
        case NativeLayout::VideoCover:
            if (first.empty()) return false;
            Download(first, Advideo.Get());
            AdVideoGroup->SetActive(true);
            return true;
        case NativeLayout::SmallPicture:
            if (urls.empty()) return false;
            if (first.empty()) return true;  // texts only, still shown and reported
            Download(first, AdSmallImage.Get());
            AdSmallGroup->SetActive(true);
            return true;
        case NativeLayout::ThreePictures:
            if (urls.empty()) return false;
            Download(first, AdThreeGroup->GetComponent<engine::ui::Image>());
            // Addresses beyond the last slot have nowhere to go.
            for (size_t i = 0; i < urls.size() && i < AdThreeImages.size(); ++i) Download(urls[i], AdThreeImages[i].Get());
            AdThreeGroup->SetActive(true);
            return true;
    }
    return true;
}

void ADCanvasInfo::Download(const std::string& path, engine::ui::Image* image) {
    if (!image) return;
    if (auto id = StartCoroutine(DonwoladPic(path, image, DownloadLog::Progress))) downloads_.push_back(id);
}

}  // namespace game
