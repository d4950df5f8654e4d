/*
 * Writes the Chinese or English text into the Text beside this component, on enabling and on each
 * outside call of ChangLanguage(). OnEnable() must swap the placeholder words before it applies
 * the language, or the layout's word would be shown.
 */
#include "game/host/LanguageTextComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(LanguageTextComponent, engine::NoBase) {
    t.Field("ChineseText", &LanguageTextComponent::ChineseText);
    t.Field("EnglishText", &LanguageTextComponent::EnglishText);
}

namespace {
// `from` must not be empty, or the search would match at the same place forever. "a*b" gives "a",
// the replacement, then the tail "b".
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    for (size_t at = 0;;) {
        size_t next = text.find(from, at);
        out.append(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return out;
        out.append(to);
        at = next + from.size();
    }
}
}  // namespace

void LanguageTextComponent::OnEnable() {
    // Only a text equal to the whole placeholder is swapped. No replacement is itself a
    // placeholder, so enabling again changes nothing.
    for (size_t i = 0; i < TextArr.size(); ++i)
        if (ChineseText == TextArr[i]) ChineseText = TextArr2[i];
    ChangLanguage(LanguageManager::mLanguage());
}

void LanguageTextComponent::ChangLanguage(Language language) {
    if (engine::Text* text = Target()) text->text = TextFor(language);
}

std::string LanguageTextComponent::TextFor(Language language) const {
    const std::string& chosen = language == Language::Chinese ? ChineseText : EnglishText;
    return ReplaceAll(ReplaceAll(chosen, "\\n", "\n"), "*", "\n");
}

engine::Text* LanguageTextComponent::Target() {
    if (!mText) mText = GetComponent<engine::Text>();
    return mText.Get();
}

}  // namespace game
