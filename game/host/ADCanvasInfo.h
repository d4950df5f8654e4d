#pragma once
// The large native ad view: one ad panel with title, source, action caption and a picture layout
// chosen by the ad's creativeType. It lives on the ad canvas of each scene that shows ads; the
// receiver hands it the host's payloads and hide requests, and it reports what the player does.
#include <string>
#include <vector>

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/host/NativeAdShared.h"
#include "game/host/QNVNaviteAdData.h"

namespace engine {
class Engine;
}

namespace game {

class ADCanvasInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> NativeAd;
    engine::Ref<engine::GameObject> AdImageGroup;
    engine::Ref<engine::ui::Image> AdImage;
    engine::Ref<engine::GameObject> AdTextGroup;
    engine::Ref<engine::GameObject> AdSmallGroup;
    engine::Ref<engine::ui::Image> AdSmallImage;
    engine::Ref<engine::GameObject> AdThreeGroup;
    std::vector<engine::Ref<engine::ui::Image>> AdThreeImages;
    engine::Ref<engine::GameObject> AdVideoGroup;
    engine::Ref<engine::ui::Image> Advideo;
    engine::Ref<engine::GameObject> AdCloseBtn;
    engine::Ref<engine::GameObject> AdCloseIcon;
    engine::Ref<engine::GameObject> AdBtn;
    engine::Ref<engine::Text> AdBtnText;
    engine::Ref<engine::Text> AdSourceText;
    engine::Ref<engine::Text> AdTitle;

    // The ad on screen: whether its text group and its close area count as clicks.
    bool AdTextGroupBtn = false;
    bool AdCloseIconBtn = false;
    // The last ad shown; kept after a close so a later close report names it again.
    std::string adId;

    void Awake() override;
    void Start() override;

    // ---- from the receiver ----
    void showNativeAD(const QNVNaviteAdData& data);
    void onCallNativeClose();

    // ---- the panel's controls ----
    void clickNativeBtn();
    void onNativeDownload();
    void onNativeClose();
    void clickNativeCloseBg();
    void clickNativeTextGroup();
    void Func();

    void infoNative();

    // Lets the receiver reach the live view.
    static void InstallHooks(engine::Engine& engine);

private:
    NativeAdPictures Pictures() const;

    NativeAdDownloads downloads_{DownloadLog::Progress};
};

}  // namespace game
