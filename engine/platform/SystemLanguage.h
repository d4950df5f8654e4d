#pragma once
// The system language the game sees. The phone reports it through the platform; the desktop
// reads the locale environment; tests and scenarios set it before the game starts.
#include <string_view>

namespace engine {

class Engine;

enum class Language { English, Chinese, ChineseSimplified, ChineseTraditional };

// "English", "Chinese", "ChineseSimplified", "ChineseTraditional"
const char* LanguageName(Language language);

// A locale name as the environment spells it ("zh_CN.UTF-8", "zh_TW", "zh-Hant", "en_US"):
// Traditional for Taiwan, Hong Kong, Macau or the Hant script, Simplified for any other
// Chinese, English for everything else (including "C", "POSIX" and empty).
Language LanguageFromLocale(std::string_view locale);

// The first locale the environment names: the first entry of LANGUAGE, then LC_ALL, then LANG.
Language LanguageFromEnvironment();

class SystemLanguage {
public:
    explicit SystemLanguage(Engine&);

    Language language() const { return language_; }
    void Set(Language language) { language_ = language; }

private:
    Language language_;
};

}  // namespace engine
