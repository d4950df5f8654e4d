// The video player against clips written by the test: which picture is on the image when, how
// playback ends, loops and stops, and how bad files end it.
#include "engine/media/VideoPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/engine/canvas/CanvasFixture.h"
#include "tests/engine/media/TestClip.h"

namespace {

using ::testing::ElementsAre;
using mediatest::kEightColours;

class VideoPlayerTest : public enginetest::CanvasTest {
protected:
    std::filesystem::path folder;
    engine::GameObject* screen = nullptr;
    engine::ui::Image* image = nullptr;
    engine::VideoPlayer* player = nullptr;

    void SetUp() override {
        CanvasTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("siren-video-" + std::to_string(std::random_device{}()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "Videos");
        engine.resources().Mount(folder);
        screen = Panel("Screen", {0, 0}, {320, 160});
        image = screen->GetComponent<engine::ui::Image>();
        player = screen->AddComponent<engine::VideoPlayer>();
        Frames(1);
    }
    void TearDown() override {
        engine.resources().Unmount(folder);
        std::filesystem::remove_all(folder);
    }

    // Eight pictures at 10 per second: picture i is due from 0.1 * i s, the clip lasts 0.8 s.
    void UseEightColourClip() {
        mediatest::WriteClip(folder / "Videos/Colours.avi", kEightColours, 32, 16);
        player->clip = "Videos/Colours";
    }

    // Index in kEightColours of the picture's centre, or -1 when none is close.
    int ShownColour() const {
        const auto& sprite = image->currentSprite();
        if (!sprite) return -1;
        const auto& pixels = *sprite->pixels;
        std::size_t at = (static_cast<std::size_t>(pixels.height / 2) * pixels.width + pixels.width / 2) * 4;
        for (std::size_t i = 0; i < kEightColours.size(); ++i) {
            const auto& c = kEightColours[i];
            if (std::abs(pixels.rgba[at] - c.r) < 24 && std::abs(pixels.rgba[at + 1] - c.g) < 24 &&
                std::abs(pixels.rgba[at + 2] - c.b) < 24 && pixels.rgba[at + 3] == 255)
                return static_cast<int>(i);
        }
        return -1;
    }

    // The colours of the pictures put on the image, one entry per new picture, over `frames`.
    std::vector<int> PicturesOver(int frames, float dt = 1.0f / 60.0f) {
        std::vector<int> shown;
        const engine::Sprite* last = image->currentSprite().get();
        if (last) shown.push_back(ShownColour());
        for (int i = 0; i < frames; ++i) {
            Frames(1, dt);
            if (image->currentSprite().get() != last) {
                last = image->currentSprite().get();
                shown.push_back(ShownColour());
            }
        }
        return shown;
    }
};

TEST_F(VideoPlayerTest, PicturesArriveInOrderAtTheirTimesAndTheClipEnds) {
    UseEightColourClip();
    player->Play();
    ASSERT_TRUE(player->isPlaying());
    // The first picture is up at once, at the clip's size.
    ASSERT_TRUE(image->currentSprite());
    EXPECT_EQ(image->currentSprite()->width, 32);
    EXPECT_EQ(image->currentSprite()->height, 16);
    EXPECT_EQ(ShownColour(), 0);

    RunSeconds(0.35f);
    EXPECT_EQ(ShownColour(), 3);
    EXPECT_TRUE(player->isPlaying());

    EXPECT_THAT(PicturesOver(40), ElementsAre(3, 4, 5, 6, 7));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ShownColour(), 7);  // the last picture stays up

    // Play after the end starts over.
    player->Play();
    EXPECT_EQ(ShownColour(), 0);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, PlaybackFollowsRealTimeAndSkipsWhatALateFrameMissed) {
    UseEightColourClip();
    engine.time().timeScale = 0;  // a paused game
    player->Play();
    // One long frame goes straight to the picture that is due.
    EXPECT_THAT(PicturesOver(1, 0.45f), ElementsAre(0, 4));
    EXPECT_THAT(PicturesOver(1, 0.2f), ElementsAre(4, 6));
}

TEST_F(VideoPlayerTest, ALoopingClipStartsOverAndPlaysOn) {
    UseEightColourClip();
    player->loop = true;
    player->Play();
    EXPECT_THAT(PicturesOver(100), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0));
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, StopAndDisablingEndPlaybackWithThePictureLeftUp) {
    UseEightColourClip();
    player->Play();
    RunSeconds(0.15f);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_THAT(PicturesOver(30), ElementsAre(1));

    player->Play();
    RunSeconds(0.25f);
    screen->SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    screen->SetActive(true);
    EXPECT_THAT(PicturesOver(30), ElementsAre(2));
}

TEST_F(VideoPlayerTest, WhatCannotBePlayedLogsOneLineAndPlaysNothing) {
    mediatest::WriteClip(folder / "Videos/Huge.avi", {{200, 40, 40}}, engine::kMaxImageSide + 4, 16);
    // A download that broke off halfway.
    mediatest::WriteClip(folder / "Videos/Whole.avi", kEightColours, 32, 16);
    std::filesystem::copy_file(folder / "Videos/Whole.avi", folder / "Videos/Cut.avi");
    std::filesystem::resize_file(folder / "Videos/Cut.avi", std::filesystem::file_size(folder / "Videos/Whole.avi") / 2);
    {
        std::ofstream garbage(folder / "Videos/Broken.mp4", std::ios::binary);
        std::mt19937 random(7);
        for (int i = 0; i < 4096; ++i) garbage.put(static_cast<char>(random()));
    }
    struct Case {
        std::string clip;
        std::string logged;
    };
    for (const auto& c : std::vector<Case>{{"", "no clip assigned"},
                                           {"Videos/Missing", "no such file"},
                                           {"Videos/Broken", "cannot play Videos/Broken"},
                                           {"Videos/Cut", "cannot play Videos/Cut"},
                                           {"Videos/Huge", "over the limit"}}) {
        SCOPED_TRACE(c.clip);
        engine::LogCapture log;
        player->clip = c.clip;
        player->Play();
        Frames(3);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(image->currentSprite());
        EXPECT_EQ(log.Count("VideoPlayer"), 1);
        EXPECT_TRUE(log.Contains(c.logged)) << ::testing::PrintToString(log.Lines());
    }
}

}  // namespace
