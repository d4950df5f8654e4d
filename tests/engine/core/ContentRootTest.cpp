/*
 * Builds a small content folder on disk and checks which file a content path resolves to, then how
 * the folder itself is located. Each test gets a fresh tree of assets and generated files, which
 * is removed afterwards. An empty path stands for not found.
 */
#include "engine/core/ContentRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ContentRootTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("siren-content-" + std::to_string(getpid()));
        // Clears what an earlier run with the same process id may have left, since a stray file
        // could change which one is found.
        fs::remove_all(folder);
        Write("assets/UI/Panel.json");
        Write("assets/Pictures/Coin.png");
        Write("generated/Pictures/Coin.png");
        Write("generated/Sounds/Button.wav");
        Write("generated/Models/Ambulance.glb");
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const fs::path& relative) {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative) << relative.string();
    }

    fs::path folder;
};

TEST_F(ContentRootTest, AssetsWinOverGeneratedAndNothingOutsideIsReached) {
    engine::ContentRoot root(folder);
    struct Case {
        const char* path;
        std::initializer_list<std::string_view> extensions;
        fs::path expected;  // relative to the folder; empty = not found
    };
    // Coin exists in both trees, so that row proves the precedence. The two rows with `..` lead to
    // a file that does exist, so they can come back empty only because climbing out is refused.
    const Case cases[] = {
        {"UI/Panel", {".json"}, "assets/UI/Panel.json"},
        {"Pictures/Coin", {".png"}, "assets/Pictures/Coin.png"},
        {"Sounds/Button", {".ogg", ".wav"}, "generated/Sounds/Button.wav"},
        {"Models/Ambulance.glb", {""}, "generated/Models/Ambulance.glb"},
        {"Sounds/Missing", {".wav"}, ""},
        {"../assets/UI/Panel", {".json"}, ""},
        {"UI/../../assets/UI/Panel", {".json"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(root.Find(c.path, c.extensions), c.expected.empty() ? fs::path() : folder / c.expected);
    }
    // Joining an absolute path with `/` drops the left side, so this existing file would be found
    // if the path were not refused.
    EXPECT_EQ(root.Find((folder / "assets/UI/Panel.json").string()), fs::path());
}

TEST_F(ContentRootTest, FolderComesFromTheEnvironmentElseFromBesideTheExecutable) {
    setenv("SIREN_DATA", folder.c_str(), 1);
    EXPECT_EQ(engine::ContentRoot::FindFolder(), folder);
    // With the variable gone, the second lookup has to fall back to the executable's surroundings.
    unsetenv("SIREN_DATA");
    // The test binary sits in the build tree, which is laid out like an install.
    auto found = engine::ContentRoot::FindFolder();
    EXPECT_EQ(found.filename(), "siren");
    EXPECT_TRUE(fs::is_directory(found / "assets")) << found;
    EXPECT_TRUE(fs::is_directory(found / "generated" / "Pictures")) << found;
}

}  // namespace
