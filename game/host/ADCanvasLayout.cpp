/*
 * Maps an ad's creativeType to a picture layout and fits the close area to the payload's config,
 * keeping no state between calls.
 */
#include "game/host/ADCanvasLayout.h"

#include <algorithm>

#include "engine/canvas/Image.h"
#include "engine/core/Transform.h"

namespace game {

NativeLayout LayoutFor(std::int32_t creativeType) {
    // Folds the second numbering onto the first: 107 becomes 7 and gives SmallPicture, while 101,
    // 110 and 105 (as 5) end at TextsOnly.
    if (creativeType >= 102 && creativeType <= 109) creativeType -= 100;
    switch (creativeType) {
        case 2:
        case 3:
        case 4: return NativeLayout::BigPicture;
        case 6:
        case 9: return NativeLayout::VideoCover;
        case 7: return NativeLayout::SmallPicture;
        case 8: return NativeLayout::ThreePictures;
        default: return NativeLayout::TextsOnly;
    }
}

engine::Color CloseAreaColor(bool isTest) {
    auto channel = [](float value) { return std::clamp(value, 0.0f, 1.0f); };
    return {channel(0), channel(255), channel(34), channel(isTest ? 120.0f : 0.0f)};
}

void ShapeCloseArea(engine::GameObject* area, const QNVADConfig& config) {
    if (auto* rect = area->rectTransform()) {
        rect->sizeDelta = {static_cast<float>(config.closeBtnWidth), static_cast<float>(config.closeBtnHeight)};
        // Anchored y grows upward, so a closePosY of 30 is stored as -30.
        rect->anchoredPosition = {static_cast<float>(config.closePosX), -static_cast<float>(config.closePosY)};
    }
    if (auto* image = area->GetComponent<engine::ui::Image>()) image->color = CloseAreaColor(config.isTest);
}

}  // namespace game
