// Every template and every scene the game ships, built and run for a moment in a running game:
// a template whose reference finds nothing, a field the code does not know, a component type
// that does not exist or a panel that fails as it wakes shows up here as an error line, long
// before a player opens the screen it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "game/Boot.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// Files under assets/ that hold data rather than objects.
const std::set<std::string> kDataFiles = {"Scenes/BuildList", "Data/Vehicles", "UI/Ads/Sample/host-settings"};

struct Content {
    // Templates that stand alone: panels, widgets, pieces other templates nest.
    std::vector<std::string> templates;
    std::vector<std::string> scenes;
};

// A template a scene nests is built with that scene, where its references may name the scene's
// other objects (a vehicle camera's guide arrow points at a level's rescue site), so it is
// checked by loading the scene.
void CollectNested(const nlohmann::json& json, std::set<std::string>& nested) {
    if (json.is_object()) {
        if (auto it = json.find("template"); it != json.end() && it->is_string()) nested.insert(it->get<std::string>());
        for (const auto& [key, value] : json.items()) CollectNested(value, nested);
    } else if (json.is_array()) {
        for (const auto& value : json) CollectNested(value, nested);
    }
}

Content ShippedContent() {
    Content content;
    std::set<std::string> nestedInScenes;
    const fs::path assets = SIREN_ASSETS_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string path = fs::relative(entry.path(), assets).replace_extension().generic_string();
        if (kDataFiles.contains(path)) continue;
        std::ifstream in(entry.path());
        auto json = nlohmann::json::parse(in, nullptr, false, true);
        if (json.is_object() && json.contains("objects")) {
            content.scenes.push_back(path.substr(path.find('/') + 1));
            CollectNested(json, nestedInScenes);
        } else {
            content.templates.push_back(path);
        }
    }
    std::erase_if(content.templates, [&](const std::string& path) { return nestedInScenes.contains(path); });
    std::sort(content.templates.begin(), content.templates.end());
    return content;
}

class ShippedContentTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        testsupport::UseStoreAndSilence(engine, dir);
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Error) return;
            std::lock_guard lock(mutex);
            errors.push_back(current + ": " + std::string(line));
        });
    }
    void TearDown() override { engine::Log::RemoveSink(sink); }

    void Checking(const std::string& what) {
        std::lock_guard lock(mutex);
        current = what;
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex);
        return errors;
    }

    testsupport::ScratchFolder dir{"siren-content"};
    int sink = 0;
    std::mutex mutex;
    std::string current;
    std::vector<std::string> errors;
};

TEST_F(ShippedContentTest, EveryTemplateBuildsAndWakesWithoutAnErrorLine) {
    const Content content = ShippedContent();
    ASSERT_GT(content.templates.size(), 30u);
    // A receiver to answer what the panels ask the host as they are made.
    engine::DontDestroyOnLoad(CreateReceiver()->gameObject());
    engine::Transform* canvas = game::UIManager::Instance().canvasTrans.Get();
    for (const auto& path : content.templates) {
        Checking(path);
        engine::GameObject* root = nullptr;
        try {
            root = engine::Instantiate(path, path.starts_with("UI/") ? canvas : nullptr);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("not built: ") + e.what());
        }
        Frames(3);  // Awake, Start and the host's answers
        if (root) engine::Destroy(root);
        Frames(1);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ShippedContentTest, EverySceneLoadsAndRunsAMomentWithoutAnErrorLine) {
    const Content content = ShippedContent();
    // In the order of play, so the receiver the first scene makes is there for the others.
    auto scenes = game::ReadBuildList(fs::path(SIREN_ASSETS_DIR) / "Scenes/BuildList.json");
    for (const auto& scene : content.scenes)
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) scenes.push_back(scene);
    ASSERT_EQ(scenes.size(), content.scenes.size()) << "the build list names a scene that is not shipped";
    game::Boot(engine);
    engine.scenes().SetBuildList(scenes);
    for (const auto& scene : scenes) {
        Checking("Scenes/" + scene);
        engine.scenes().LoadScene(scene);
        Frames(1);
        EXPECT_EQ(engine.scenes().activeScene().name, scene);
        RunSeconds(1.0f);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
