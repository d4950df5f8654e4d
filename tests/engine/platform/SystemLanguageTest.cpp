/*
 * Checks the mapping from locale names to languages on its own, then the service that picks a
 * locale from the environment. The second test changes real environment variables through a scoped
 * guard, with a new engine for each case.
 */
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace {

using engine::Language;

TEST(SystemLanguage, MapsLocaleNames) {
    struct Case {
        const char* locale;
        Language language;
    };
    // The near misses matter: case is ignored (ZH_tw), a region must match whole (zh_TWX is not
    // TW), text after the encoding does not count (@tw), the script outranks the region
    // (zh-Hant-CN), and anything but Chinese falls back to English.
    for (const Case& c : {Case{"zh_CN.UTF-8", Language::ChineseSimplified}, Case{"zh", Language::ChineseSimplified},
                          Case{"zh_SG", Language::ChineseSimplified}, Case{"zh-Hans", Language::ChineseSimplified},
                          Case{"zh_TW.UTF-8", Language::ChineseTraditional}, Case{"zh_HK", Language::ChineseTraditional},
                          Case{"ZH_tw", Language::ChineseTraditional}, Case{"zh_MO", Language::ChineseTraditional},
                          Case{"zh-Hant-CN", Language::ChineseTraditional}, Case{"zh_TWX", Language::ChineseSimplified},
                          Case{"zh_CN.UTF-8@tw", Language::ChineseSimplified}, Case{"en_US.UTF-8", Language::English},
                          Case{"zu_ZA", Language::English}, Case{"C", Language::English}, Case{"POSIX", Language::English},
                          Case{"", Language::English}}) {
        EXPECT_EQ(engine::LanguageFromLocale(c.locale), c.language) << c.locale;
    }
}

// Sets the locale variables for one test and puts the previous values back.
class LocaleEnvironment {
public:
    // A null argument leaves that variable unset, while an empty text sets it to empty; the cases
    // below use both.
    LocaleEnvironment(const char* language, const char* all, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            // Copied into a string because the pointer from getenv may not survive the setenv
            // calls that follow.
            saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        Put(0, language), Put(1, all), Put(2, lang);
    }
    // Runs at the end of each loop round, so the next case again saves the values the process
    // started with.
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) Put(i, saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    static constexpr const char* kNames[3] = {"LANGUAGE", "LC_ALL", "LANG"};
    static void Put(int i, const char* value) {
        if (value)
            setenv(kNames[i], value, 1);
        else
            unsetenv(kNames[i]);
    }
    std::optional<std::string> saved_[3];
};

TEST(SystemLanguage, DesktopTakesTheFirstLocaleTheEnvironmentNames) {
    struct Case {
        const char* language;
        const char* all;
        const char* lang;
        Language expected;
    };
    // LANGUAGE comes first, and within it the first entry of the list; when it is empty or unset,
    // LC_ALL and then LANG decide, and with none of them the answer is English.
    for (const Case& c : {Case{"zh_TW:en", "en_US.UTF-8", "en_US.UTF-8", Language::ChineseTraditional},
                          Case{"", "zh_CN.UTF-8", "en_US.UTF-8", Language::ChineseSimplified},
                          Case{nullptr, nullptr, "zh_HK.UTF-8", Language::ChineseTraditional},
                          Case{"en_GB:zh_CN", nullptr, "zh_CN.UTF-8", Language::English},
                          Case{nullptr, nullptr, nullptr, Language::English}}) {
        // Declared before the engine, so the variables are in place when the service is first
        // asked for and are put back only after the engine is gone.
        LocaleEnvironment environment(c.language, c.all, c.lang);
        engine::Engine engine;
        EXPECT_EQ(engine.Service<engine::SystemLanguage>().language(), c.expected)
            << (c.language ? c.language : "-") << " / " << (c.all ? c.all : "-") << " / " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
