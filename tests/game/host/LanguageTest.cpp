/*
 * Checks how the game settles on Chinese or English and shows it. The manager takes the device's
 * language when it is created, text elements pick the matching string when they become active, and
 * a scene load makes the manager refresh texts and pictures alike. Only one manager may hold the
 * role in a run, so tests that need another device language or a restart begin a new run with
 * Launch. The last test covers the key that wipes the preferences.
 */
#include "game/host/LanguageManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/platform/SystemLanguage.h"
#include "game/host/AdShow.h"
#include "game/host/LanguageImageComponent.h"
#include "game/host/LanguageTextComponent.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::Language;
using game::LanguageManager;
using game::LanguageTextComponent;

// Holds the engine through a pointer, so that a test can end one run and begin another.
class LanguageTest : public testing::Test {
protected:
    void SetUp() override { Launch(engine::Language::English); }
    void TearDown() override { engine.reset(); }

    // A new run on a device set to `system`; the previous run ends first.
    void Launch(engine::Language system) {
        // The old engine must be gone before the new one is built. Assigning the new one directly
        // would construct it while the old one still exists.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        // All runs of a test share this folder, so saved preferences carry over from one run to
        // the next.
        testsupport::UseStoreIn(*engine, dir);
        engine->scenes().SetBuildList({"StartScene", "MainScene"});
        engine->Service<engine::SystemLanguage>().Set(system);
    }

    LanguageManager* CreateManager() {
        return engine::GameObject::Create("LanguageManager")->AddComponent<LanguageManager>();
    }

    LanguageTextComponent* CreateText(std::string chinese, std::string english, bool active = true) {
        auto* object = engine::GameObject::Create("Caption", nullptr, true);
        // Kept inactive until both strings are set, so that the element does not come up with
        // empty texts. With active false it stays that way and shows nothing until a refresh.
        object->SetActive(false);
        object->AddComponent<engine::Text>();
        auto* element = object->AddComponent<LanguageTextComponent>();
        element->ChineseText = std::move(chinese);
        element->EnglishText = std::move(english);
        object->SetActive(active);
        return element;
    }
    static std::string Shown(const LanguageTextComponent* element) {
        return element->gameObject()->GetComponent<engine::Text>()->text;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick(1.0f / 60.0f);
    }

    testsupport::ScratchFolder dir{"siren-language"};
    // Declared after the folder, so it is destroyed before the folder its preferences live in.
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(LanguageTest, EveryChineseSystemLanguageMakesTheGameChinese) {
    struct Case {
        engine::Language system;
        Language game;
        const char* text;
    };
    // The three Chinese device settings all end in the game's single Chinese. English is the only
    // other setting tried here.
    for (Case c : {Case{engine::Language::English, Language::English, "Start"},
                   Case{engine::Language::Chinese, Language::Chinese, "开始"},
                   Case{engine::Language::ChineseSimplified, Language::Chinese, "开始"},
                   Case{engine::Language::ChineseTraditional, Language::Chinese, "开始"}}) {
        SCOPED_TRACE(engine::LanguageName(c.system));
        Launch(c.system);
        EXPECT_EQ(LanguageManager::isLoad(), false) << "a new run starts with the role free";
        CreateManager();
        EXPECT_EQ(LanguageManager::mLanguage(), c.game);
        EXPECT_EQ(game::AdShow::AdFanYi("开始", "Start"), c.text);
    }
}

TEST_F(LanguageTest, OneManagerPerRunSurvivesSceneLoadsAndASecondRemovesItself) {
    LanguageManager* first = CreateManager();
    // A Ref and not a plain pointer, because the object is destroyed during the next frame and the
    // Ref then tests as false.
    engine::Ref<LanguageManager> second = CreateManager();
    Frames(1);
    EXPECT_FALSE(second);

    engine->scenes().LoadScene("MainScene");
    Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<LanguageManager>(), std::vector<LanguageManager*>{first});
}

TEST_F(LanguageTest, TheSceneThatCreatesTheManagerShowsItsLanguageAtOnce) {
    Launch(engine::Language::ChineseSimplified);
    engine::Template scene{"Scenes/Test", nlohmann::json::parse(R"({"objects": [
        {"name": "LanguageManager", "components": [{"type": "LanguageManager"}]},
        {"name": "Caption", "rect": {}, "components": [
            {"type": "Text"},
            {"type": "LanguageTextComponent", "fields": {"ChineseText": "加载", "EnglishText": "Loading..."}}]}
    ]})")};
    engine::LogCapture log;
    // No frame runs before the checks, so the caption must already find the right language while
    // the scene is being built. The manager stands before it in the object list.
    engine::InstantiateScene(scene);

    auto* caption = engine::FindObjectOfType<LanguageTextComponent>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(Shown(caption), "加载中");
    EXPECT_EQ(log.Count("======================="), 0) << "no refresh for the scene being built";
}

TEST_F(LanguageTest, TextElementsSwapPlaceholdersAndBreakLines) {
    struct Case {
        const char* chinese;
        const char* english;
        const char* shownChinese;
        const char* shownEnglish;
    };
    // Some Chinese strings are placeholders for others, and only an exact match is replaced: 加载
    // becomes 加载中, but the same word with a trailing space stays as it is. In both languages an
    // asterisk, or a backslash followed by n, turns into a line break.
    const Case cases[] = {
        {"加载", "Loading...", "加载中", "Loading..."},
        {"对", "OK", "确定", "OK"},
        {"范围", "Scope", "开始射击", "Scope"},
        {"加载中", "Loading", "加载中", "Loading"},
        {"加载 ", "Loading", "加载 ", "Loading"},
        {"每日*签到", "Daily*sign-in", "每日\n签到", "Daily\nsign-in"},
        {"第一行\\n第二行", "line one\\nline two", "第一行\n第二行", "line one\nline two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chinese);
        // Sets the language directly, as there is no manager in this test. Each case thus begins
        // in Chinese, whatever the case before it ended with.
        LanguageManager::mLanguage() = Language::Chinese;
        LanguageTextComponent* element = CreateText(c.chinese, c.english);
        EXPECT_EQ(Shown(element), c.shownChinese);
        element->ChangLanguage(Language::English);
        EXPECT_EQ(Shown(element), c.shownEnglish);
    }
}

TEST_F(LanguageTest, ASceneLoadRefreshesEveryElementInactiveOnesIncluded) {
    Launch(engine::Language::Chinese);
    CreateManager();
    auto chinese = std::make_shared<engine::Sprite>();
    auto english = std::make_shared<engine::Sprite>();
    auto* picture = engine::GameObject::Create("Logo", nullptr, true);
    picture->AddComponent<engine::ui::Image>();
    auto* pictureElement = picture->AddComponent<game::LanguageImageComponent>();
    pictureElement->ChineseSprite = {"UI/LogoCn", chinese};
    pictureElement->EnglishSprite = {"UI/LogoEn", english};
    // Without this the scene load would destroy the elements before the refresh could reach them.
    engine::DontDestroyOnLoad(picture);
    auto* hidden = CreateText("开始", "Start", false);
    engine::DontDestroyOnLoad(hidden->gameObject());
    // Plants a wrong text, so that the right one can only come from the refresh. The element is
    // inactive and does not update itself.
    hidden->gameObject()->GetComponent<engine::Text>()->text = "stale";
    EXPECT_EQ(picture->GetComponent<engine::ui::Image>()->currentSprite(), nullptr)
        << "pictures change only on the refresh";

    engine::LogCapture log;
    engine->scenes().LoadScene("MainScene");
    Frames(1);

    EXPECT_EQ(picture->GetComponent<engine::ui::Image>()->currentSprite(), chinese);
    EXPECT_EQ(Shown(hidden), "开始");
    // One load must cause exactly one refresh, however many elements it reaches.
    EXPECT_EQ(log.Count("Chinese======================="), 1);
}

TEST_F(LanguageTest, TheResetKeyWipesThePreferencesOnlyInDeveloperMode) {
    // The developer pass has to come last, because the check after the loop looks for what it
    // wiped.
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "player's game");
        Launch(engine::Language::English);
        engine->prefs().SetInt("TestCoins", 500);
        engine->prefs().SetString("Agree to the privacy policy", "Agreed");
        // Saved before the key is pressed, so a clean state afterwards means that the wipe was
        // itself written out.
        engine->prefs().Save();
        engine->developerMode = developer;
        CreateManager();
        Frames(1);

        engine->Service<engine::Input>().QueueKeyDown("R");
        Frames(1);

        EXPECT_EQ(engine->prefs().HasKey("TestCoins"), !developer);
        EXPECT_EQ(engine->prefs().HasKey("Agree to the privacy policy"), !developer);
        EXPECT_FALSE(engine->prefs().HasUnsavedChanges());
    }
    // What a developer wiped stays wiped in the next run.
    Launch(engine::Language::English);
    EXPECT_FALSE(engine->prefs().HasKey("TestCoins"));
}

}  // namespace
