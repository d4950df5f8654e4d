#pragma once
// A picture element shown in the game's language; refreshed after every scene load.
#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/host/LanguageManager.h"

namespace game {

class LanguageImageComponent : public engine::Component {
public:
    engine::Asset<engine::Sprite> ChineseSprite;
    engine::Asset<engine::Sprite> EnglishSprite;

    void ChangLanguage(Language language);

private:
    engine::ui::Image* Target();

    engine::Ref<engine::ui::Image> mImage;
};

}  // namespace game
