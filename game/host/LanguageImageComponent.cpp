/*
 * Puts one of two sprites on the Image beside this component, following the language passed in,
 * and does nothing where there is no Image.
 */
#include "game/host/LanguageImageComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(LanguageImageComponent, engine::NoBase) {
    t.Field("ChineseSprite", &LanguageImageComponent::ChineseSprite);
    t.Field("EnglishSprite", &LanguageImageComponent::EnglishSprite);
}

void LanguageImageComponent::ChangLanguage(Language language) {
    if (engine::ui::Image* image = Target())
        image->SetSprite(language == Language::Chinese ? ChineseSprite.value : EnglishSprite.value);
}

engine::ui::Image* LanguageImageComponent::Target() {
    // While mImage is unset each call searches again, so an Image added later is still found.
    if (!mImage) mImage = GetComponent<engine::ui::Image>();
    return mImage.Get();
}

}  // namespace game
