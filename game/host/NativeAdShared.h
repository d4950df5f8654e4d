#pragma once
// The mechanics the large and the icon native ad views run alike: the picture groups an ad's
// layout shows, the downloads that fill them, and the receiver's way to the live view.
#include <string>
#include <vector>

#include "engine/canvas/Image.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/DonwoladPic.h"
#include "game/host/QNVNaviteAdData.h"

namespace game {

// A view's picture groups and the images inside them, as its own fields name them.
struct NativeAdPictures {
    engine::GameObject* imageGroup;
    engine::ui::Image* image;
    engine::GameObject* smallGroup;
    engine::ui::Image* smallImage;
    engine::GameObject* threeGroup;
    const std::vector<engine::Ref<engine::ui::Image>>& threeImages;
    engine::GameObject* videoGroup;
    engine::ui::Image* video;
};

// The large panel fills its three-picture group's own image and every slot; the icon panel is
// small and shows one picture, in the first slot.
enum class ThreePictureFill { GroupAndEverySlot, FirstSlotOnly };

// Pictures still on their way; each belongs to the ad that started it and stops with it.
class NativeAdDownloads {
public:
    explicit NativeAdDownloads(DownloadLog log) : log_(log) {}

    void Start(engine::Component& owner, const std::string& path, engine::ui::Image* image);
    void StopAll(engine::Component& owner);

private:
    DownloadLog log_;
    std::vector<engine::CoroutineId> ids_;
};

// Hides every picture group and drops the pictures of the ad before.
void ClearPictures(const NativeAdPictures& pictures);

// Shows the group the item's creativeType picks and starts its downloads. False where that layout
// needs a picture the item does not have: then nothing is shown.
bool StartPictureLayout(const NativeAdPictures& pictures, const QNVNaviteAdItem& item, ThreePictureFill fill,
                        engine::Component& owner, NativeAdDownloads& downloads);

// The receiver's hooks reach whichever view of this type is live in the scene.
template <class View>
NativeAdResult ShowOnLiveView(const std::string& payload) {
    auto data = ReadNaviteAdData(payload);
    if (!data) return NativeAdResult::NoRecord;
    auto* view = engine::FindObjectOfType<View>();
    if (!view) return NativeAdResult::NoView;
    view->showNativeAD(*data);
    return NativeAdResult::Shown;
}

template <class View>
bool CloseLiveView() {
    auto* view = engine::FindObjectOfType<View>();
    if (view) view->onCallNativeClose();
    return view != nullptr;
}

}  // namespace game
