#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/DesktopSession.h"
#include "app/Options.h"

namespace {

namespace fs = std::filesystem;

class HostSettingsTest : public ::testing::Test {
protected:
    fs::path file = fs::temp_directory_path() / ("siren-host-" + std::to_string(::getpid()) + ".json");
    void TearDown() override { fs::remove(file); }
    app::Options WithFile(const std::string& json) {
        std::ofstream(file) << json;
        app::Options options;
        options.hostSettings = file.string();
        return options;
    }
};

// On screen a video lasts the five seconds a player expects and the start, loading and menu
// slots answer with the game's own backgrounds; headless keeps the host's plain defaults.
TEST_F(HostSettingsTest, AWindowGetsFiveSecondVideosAndTheDefaultBackgrounds) {
    auto windowed = app::HostSettingsFor(app::Options{}, true);
    EXPECT_FLOAT_EQ(windowed.videoSeconds, app::kWindowedVideoSeconds);
    for (const char* slot : {"1", "2", "3"}) {
        ASSERT_TRUE(windowed.pictures.contains(slot)) << slot;
        EXPECT_TRUE(fs::is_regular_file(windowed.pictures[slot])) << windowed.pictures[slot];
    }
    auto headless = app::HostSettingsFor(app::Options{}, false);
    EXPECT_FLOAT_EQ(headless.videoSeconds, 1.0f);
    EXPECT_TRUE(headless.pictures.empty());
}

TEST_F(HostSettingsTest, WhatTheSettingsFileSaysWins) {
    auto settings = app::HostSettingsFor(WithFile(R"({"videoSeconds": 0.5, "pictures": {"3": "menu.jpg"}})"), true);
    EXPECT_FLOAT_EQ(settings.videoSeconds, 0.5f);
    EXPECT_EQ(settings.pictures["3"], file.parent_path() / "menu.jpg");
    EXPECT_TRUE(settings.pictures.contains("1"));
    // A broken file is no reason to leave the player staring at 1-second videos.
    EXPECT_FLOAT_EQ(app::HostSettingsFor(WithFile("{not json"), true).videoSeconds, app::kWindowedVideoSeconds);
}

}  // namespace
