/*
 * Sets one locale variable at a time in the real process environment and checks which language the
 * platform reports. The fixture saves the variables before each test and restores them after it,
 * since the environment is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/SdlPlatform.h"

namespace {

using engine::Language;

// The desktop's preferred locales come from the locale environment; the first one wins, with
// its country (zh_TW is Traditional, not just "zh").
class PreferredLanguageTest : public ::testing::Test {
protected:
    const char* const variables[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional means the variable was not set, which differs from set to an empty text
    // and is restored by unsetting.
    std::optional<std::string> saved[4];
    void SetUp() override {
        for (int i = 0; i < 4; ++i)
            if (const char* value = std::getenv(variables[i])) saved[i] = value;
    }
    void TearDown() override {
        for (int i = 0; i < 4; ++i) {
            if (saved[i]) setenv(variables[i], saved[i]->c_str(), 1);
            else unsetenv(variables[i]);
        }
    }
    // Clears all four first, so a value inherited from the machine cannot outrank the one under
    // test.
    void Only(const char* variable, const char* value) {
        for (const char* v : variables) unsetenv(v);
        setenv(variable, value, 1);
    }
};

TEST_F(PreferredLanguageTest, FirstPreferredLocaleDecides) {
    struct Case {
        const char* variable;
        const char* value;
        Language language;
    };
    const Case cases[] = {
        {"LANG", "zh_CN.UTF-8", Language::ChineseSimplified},
        {"LANG", "zh_TW.UTF-8", Language::ChineseTraditional},
        {"LANG", "en_GB.UTF-8", Language::English},
        {"LANGUAGE", "zh_HK:en_US", Language::ChineseTraditional},
        {"LANGUAGE", "en_US:zh_CN", Language::English},
    };
    for (const Case& c : cases) {
        Only(c.variable, c.value);
        EXPECT_EQ(engine::PreferredLanguage(), c.language) << c.variable << "=" << c.value;
    }
}

}  // namespace
