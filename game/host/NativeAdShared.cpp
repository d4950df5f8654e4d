/*
 * Shows the picture group that fits an ad's layout and fills it through download coroutines run by
 * the owning component. StartPictureLayout() only switches groups on, so ClearPictures() has to
 * run before the next ad. StopAll() belongs there too, as a download left running still targets
 * the old ad's image.
 */
#include "game/host/NativeAdShared.h"

#include "game/host/ADCanvasLayout.h"

namespace game {

void NativeAdDownloads::Start(engine::Component& owner, const std::string& path, engine::ui::Image* image) {
    if (!image) return;
    if (auto id = owner.StartCoroutine(DonwoladPic(owner.engine(), path, image, log_))) ids_.push_back(id);
}

void NativeAdDownloads::StopAll(engine::Component& owner) {
    // Ids stay listed after their download has finished, so ended ones are passed too. The owner
    // must be the component given to Start().
    for (auto id : ids_) owner.StopCoroutine(id);
    ids_.clear();
}

// Slots in threeImages may be unset; the other pointers must not be null.
void ClearPictures(const NativeAdPictures& pictures) {
    pictures.imageGroup->SetActive(false);
    pictures.smallGroup->SetActive(false);
    pictures.threeGroup->SetActive(false);
    pictures.videoGroup->SetActive(false);
    pictures.video->SetSprite(nullptr);
    pictures.image->SetSprite(nullptr);
    pictures.smallImage->SetSprite(nullptr);
    for (auto& slot : pictures.threeImages)
        if (slot) slot->SetSprite(nullptr);
}

bool StartPictureLayout(const NativeAdPictures& pictures, const QNVNaviteAdItem& item, ThreePictureFill fill,
                        engine::Component& owner, NativeAdDownloads& downloads) {
    const auto& urls = item.imgUrlList;
    // An empty list and an empty first address look the same in `first`. SmallPicture tells them
    // apart: no entries fails, one empty entry shows the texts alone.
    const std::string first = urls.empty() ? std::string() : urls.front();
    switch (LayoutFor(item.creativeType)) {
        case NativeLayout::TextsOnly:
            return true;
        case NativeLayout::BigPicture:
            if (first.empty()) return false;
            downloads.Start(owner, first, pictures.image);
            pictures.imageGroup->SetActive(true);
            return true;
        case NativeLayout::VideoCover:
            if (first.empty()) return false;
            downloads.Start(owner, first, pictures.video);
            pictures.videoGroup->SetActive(true);
            return true;
        case NativeLayout::SmallPicture:
            if (urls.empty()) return false;
            if (first.empty()) return true;  // texts only, still shown and reported
            downloads.Start(owner, first, pictures.smallImage);
            pictures.smallGroup->SetActive(true);
            return true;
        case NativeLayout::ThreePictures: {
            if (urls.empty()) return false;
            const auto& slots = pictures.threeImages;
            if (fill == ThreePictureFill::GroupAndEverySlot) {
                // The first address is requested twice, for the group's own image and for slot 0.
                // With two addresses and three slots, the last slot stays without a picture.
                downloads.Start(owner, first, pictures.threeGroup->GetComponent<engine::ui::Image>());
                // Addresses beyond the last slot have nowhere to go.
                for (size_t i = 0; i < urls.size() && i < slots.size(); ++i) downloads.Start(owner, urls[i], slots[i].Get());
            } else if (!slots.empty()) {
                downloads.Start(owner, first, slots.front().Get());
            }
            pictures.threeGroup->SetActive(true);
            return true;
        }
    }
    // A layout without a case above counts as shown, with no picture group.
    return true;
}

}  // namespace game
