#pragma once
// A text element shown in the game's language. A few Chinese placeholder words of the layouts
// are swapped for the words the game actually shows ("加载" reads "加载中").
#include <array>
#include <string>

#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/host/LanguageManager.h"

namespace game {

class LanguageTextComponent : public engine::Component {
public:
    std::string ChineseText;
    std::string EnglishText;

    void OnEnable() override;
    void ChangLanguage(Language language);

    // What `language` shows for these texts: "\n" (backslash, n) and "*" become line breaks.
    std::string TextFor(Language language) const;

private:
    engine::Text* Target();

    engine::Ref<engine::Text> mText;
    std::array<std::string, 6> TextArr{"对", "不", "加载", "戏", "附件", "范围"};
    std::array<std::string, 6> TextArr2{"确定", "取消", "加载中", "开始", "配件", "开始射击"};
};

}  // namespace game
