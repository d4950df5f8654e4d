/*
 * Fills an ad panel from a host payload and reports showing, clicks, downloads and closing back
 * through ClientIdeSystem::Control. Awake installs the show and close hooks for the receiver;
 * Start fits the canvas to the screen's orientation. showNativeAD clears, fills and activates the
 * panel and stores adId and the two flags, which the control handlers read later. Closing from
 * either side hides the panel and calls infoNative, which stops downloads and empties the layout.
 */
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

namespace game {

SIREN_COMPONENT(ADCanvasInfo, engine::NoBase) {
    // The names are strings of their own: renaming a member leaves the registered name as it was.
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
    hooks.showNativeAd = ShowOnLiveView<ADCanvasInfo>;
    hooks.closeNativeAd = CloseLiveView<ADCanvasInfo>;
}

void ADCanvasInfo::Awake() {
    InstallHooks(engine());
    // The fetcher joins the frame loop now, with the scene: made on the first download, it would
    // join while the host's message is being delivered from inside that loop.
    engine().Service<engine::HttpFetcher>();
}

void ADCanvasInfo::Start() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    // Without a scaler on this object there is nothing to adjust.
    if (!scaler) return;
    const auto& screen = engine().Service<engine::Screen>();
    bool wide = screen.width() > screen.height();
    // A 1920x1080 screen gets 1024x576 and match 1; 1080x1920 gets 576x1024 and match 0. A square
    // screen counts as not wide and takes the second pair.
    scaler->referenceResolution = wide ? engine::Vec2{1024, 576} : engine::Vec2{576, 1024};
    scaler->matchWidthOrHeight = wide ? 1.0f : 0.0f;
}

// ---- from the receiver ----

void ADCanvasInfo::showNativeAD(const QNVNaviteAdData& data) {
    infoNative();
    // Logged before the check, so refused payloads appear in the log as well.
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
    // Activation and the show report wait for this result: on false the texts are filled, but the
    // panel is not activated here and nothing is reported.
    if (!StartPictureLayout(Pictures(), item, ThreePictureFill::GroupAndEverySlot, *this, downloads_)) return;

    NativeAd->SetActive(true);
    // Stored before the report and kept for the later click, download and close reports.
    adId = item.adId;
    ClientIdeSystem::Control("reportAdShow", adId);
}

// Closes without sending a report, unlike onNativeClose.
void ADCanvasInfo::onCallNativeClose() {
    NativeAd->SetActive(false);
    infoNative();
}

// ---- the panel's controls ----

void ADCanvasInfo::clickNativeBtn() {
    engine::Log::Info("点击广告");
    // An empty adId means there is no ad to name, so nothing is sent.
    if (!adId.empty()) ClientIdeSystem::Control("reportAdClick", adId);
}

void ADCanvasInfo::onNativeDownload() {
    engine::Log::Info("点击下载按钮");
    if (!adId.empty()) ClientIdeSystem::Control("startDownload", adId);
}

void ADCanvasInfo::onNativeClose() {
    engine::Log::Info("关闭广告");
    NativeAd->SetActive(false);
    // adId survives this call, so the close report below still carries it.
    infoNative();
    ClientIdeSystem::Control("reportAdclose", adId);
}

void ADCanvasInfo::clickNativeCloseBg() {
    engine::Log::Info("点击关闭");
    if (AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasInfo::clickNativeTextGroup() {
    engine::Log::Info("点击文字");
    // Set from the payload's isTextBtn; when false the press is only logged.
    if (AdTextGroupBtn) clickNativeBtn();
}

void ADCanvasInfo::Func() {
    // What the video plays is set in the layout; the view only starts it.
    if (auto* player = Advideo->GetComponent<engine::VideoPlayer>())
        player->Play();
    else
        engine::Log::Warning("ADCanvasInfo: no video player on " + Advideo->gameObject()->name());
}

// Empties the content but leaves NativeAd's active state to the caller; both close methods hide it
// first.
void ADCanvasInfo::infoNative() {
    // A picture still on its way belongs to the ad being cleared.
    downloads_.StopAll(*this);

    ClearPictures(Pictures());
    AdTextGroupBtn = false;
    AdCloseIconBtn = false;
    AdSourceText->text.clear();
    AdBtnText->text.clear();
    AdTitle->text.clear();
}

// ---- helpers ----

NativeAdPictures ADCanvasInfo::Pictures() const {
    // Built from the references on each call, in the member order NativeAdPictures declares, as
    // designated initialisers require.
    return {.imageGroup = AdImageGroup.Get(),
            .image = AdImage.Get(),
            .smallGroup = AdSmallGroup.Get(),
            .smallImage = AdSmallImage.Get(),
            .threeGroup = AdThreeGroup.Get(),
            .threeImages = AdThreeImages,
            .videoGroup = AdVideoGroup.Get(),
            .video = Advideo.Get()};
}

}  // namespace game
