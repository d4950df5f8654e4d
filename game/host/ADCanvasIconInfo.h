#pragma once
// The icon native ad view: the native panel without an action caption, hung from a screen edge
// that the payload picks, or instead a small floating icon (the mini icon form, icon type 2).
#include <string>
#include <vector>

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/host/NativeAdShared.h"
#include "game/host/QNVNaviteAdData.h"

namespace engine {
class Engine;
}

namespace game {

class ADCanvasIconInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> Icon_NativeGroup;
    engine::Ref<engine::GameObject> Icon_miniAD;
    engine::Ref<engine::ui::Image> Icon_miniAdImage;
    engine::Ref<engine::GameObject> Icon_miniAdCloseBtn;
    engine::Ref<engine::GameObject> Icon_miniAdCloseIcon;
    engine::Ref<engine::GameObject> Icon_NativeAd;
    engine::Ref<engine::GameObject> Icon_AdImageGroup;
    engine::Ref<engine::ui::Image> Icon_AdImage;
    engine::Ref<engine::GameObject> Icon_AdTextGroup;
    engine::Ref<engine::GameObject> Icon_AdSmallGroup;
    engine::Ref<engine::ui::Image> Icon_AdSmallImage;
    engine::Ref<engine::GameObject> Icon_AdThreeGroup;
    std::vector<engine::Ref<engine::ui::Image>> Icon_AdThreeImages;
    engine::Ref<engine::GameObject> Icon_AdVideoGroup;
    engine::Ref<engine::ui::Image> Icon_Advideo;
    engine::Ref<engine::GameObject> Icon_AdCloseBtn;
    engine::Ref<engine::GameObject> Icon_AdCloseIcon;
    engine::Ref<engine::Text> Icon_AdSourceText;
    engine::Ref<engine::Text> Icon_AdTitle;

    bool AdTextGroupBtn = false;
    bool AdCloseIconBtn = false;
    std::string adId;

    void Awake() override;

    // ---- from the receiver ----
    void showNativeAD(const QNVNaviteAdData& data);
    void onCallNativeClose();
    void setIconShow(bool show);

    // ---- the panel's controls ----
    void clickNativeBtn();
    void onNativeDownload();
    void onNativeClose();
    void clickNativeCloseBg();
    void clickNativeTextGroup();
    void Func();

    void infoNative();

    // Hangs `panel` (pivot at its centre) from the screen edge the record names, `horizontal_num`
    // and `vertical_num` inward, keeping its size; clamped against the screen size in pixels.
    void positionAssay(engine::RectTransform* panel, const QNVIconAd& icon);

    static void InstallHooks(engine::Engine& engine);

private:
    NativeAdPictures Pictures() const;

    NativeAdDownloads downloads_{DownloadLog::FailuresOnly};
};

}  // namespace game
