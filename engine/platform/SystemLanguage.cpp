/*
 * Works out which language the game starts in and holds it. The constructor asks the environment
 * once, the first usable variable is cut down to one locale name, and that name is sorted into
 * English or one of the two Chinese scripts. After that the stored value changes only through Set,
 * so a later change of the environment goes unnoticed.
 */
#include "engine/platform/SystemLanguage.h"

#include <cstdlib>
#include <string>

namespace engine {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

const char* LanguageName(Language language) {
    switch (language) {
        case Language::English: return "English";
        case Language::Chinese: return "Chinese";
        case Language::ChineseSimplified: return "ChineseSimplified";
        case Language::ChineseTraditional: return "ChineseTraditional";
    }
    return "English";
}

Language LanguageFromLocale(std::string_view locale) {
    // Encoding and modifier ("zh_TW.UTF-8@x") say nothing about the language.
    std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
    // The bare "zh" or a separator after it is required, so a longer code that merely begins with
    // those letters counts as English.
    if (name != "zh" && !name.starts_with("zh_") && !name.starts_with("zh-")) return Language::English;
    for (const char* traditional : {"tw", "hk", "mo", "hant"}) {
        std::string tag = traditional;
        for (char separator : {'_', '-'}) {
            std::string part = std::string(1, separator) + tag;
            auto at = name.find(part);
            // The tag must end the name or be followed by another separator. "zh_TW.UTF-8" becomes
            // "zh_tw", where "_tw" sits at 2 and 2 + 3 is the length 5, so it is Traditional;
            // "zh_cn" matches no tag and falls through to Simplified.
            if (at != std::string::npos && (at + part.size() == name.size() || name[at + part.size()] == '_' ||
                                            name[at + part.size()] == '-'))
                return Language::ChineseTraditional;
        }
    }
    return Language::ChineseSimplified;
}

Language LanguageFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string_view text = value;
        // LANGUAGE is a priority list ("zh_TW:en"); its first entry is what the user asked for.
        text = text.substr(0, text.find(':'));
        // An empty first entry, as in ":en", moves on to the next variable instead of ending the
        // search.
        if (!text.empty()) return LanguageFromLocale(text);
    }
    return Language::English;
}

SystemLanguage::SystemLanguage(Engine&) : language_(LanguageFromEnvironment()) {}

}  // namespace engine
