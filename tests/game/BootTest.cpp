/*
 * Boots the game with its real build list and checks which scene the first tick makes active, then
 * feeds the list reader broken files and expects each to be refused with a BootError.
 */
#include "game/Boot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace {

namespace fs = std::filesystem;

TEST(Boot, LoadsTheFirstSceneOfTheShippedBuildListOnTheFirstFrame) {
    engine::Engine engine;
    game::Boot(engine);
    const auto& list = engine.scenes().buildList();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], "PrivacyGate");
    EXPECT_EQ(list[1], "StartScene");
    for (const char* scene : {"MainScene", "LoadScene", "LoadHomeScene", "GameScene"})
        EXPECT_GE(engine.scenes().BuildIndexOf(scene), 2) << scene;
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(engine.scenes().activeScene().name, "PrivacyGate");
    EXPECT_EQ(engine.scenes().activeScene().buildIndex, 0);
}

TEST(Boot, RefusesBuildListsTheGameCouldNotStartFrom) {
    // The process id keeps test runs going on at the same time from sharing a file.
    fs::path file = fs::temp_directory_path() / ("siren-buildlist-" + std::to_string(::getpid()) + ".json");
    for (const char* text : {"", "not json", "[\"A\"]", "{\"scenes\": \"A\"}", "{\"scenes\": []}",
                             "{\"scenes\": [\"A\", 3]}", "{\"scenes\": [\"A\", \"\"]}", "{\"scenes\": [\"A\", \"B\", \"A\"]}"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read.
        std::ofstream(file) << text;
        EXPECT_THROW(game::ReadBuildList(file), game::BootError) << text;
    }
    fs::remove(file);
    // A missing file is refused like a malformed one.
    EXPECT_THROW(game::ReadBuildList(file), game::BootError);
}

}  // namespace
