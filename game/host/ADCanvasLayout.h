#pragma once
// What the large and the icon native ad views share: the picture layout chosen by an ad's
// creativeType and the close area shaped by the payload's config.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/host/QNVNaviteAdData.h"

namespace game {

enum class NativeLayout { BigPicture, TextsOnly, VideoCover, SmallPicture, ThreePictures };

// 102 to 109 are the ad source's second numbering of 2 to 9.
NativeLayout LayoutFor(std::int32_t creativeType);

// The close area is solid cyan while the host tests where it sits, and otherwise invisible but
// still taking taps. (The host's channel values run 0 to 255 on a scale of 0 to 1, so they
// saturate.)
engine::Color CloseAreaColor(bool isTest);

// Sizes the area, hangs it (closePosX, closePosY) from its anchor with y counted downward, and
// tints its image.
void ShapeCloseArea(engine::GameObject* area, const QNVADConfig& config);

}  // namespace game
