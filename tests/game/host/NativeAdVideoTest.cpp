// The video layouts of both native ad views carry a player, and Func starts it.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "game/host/ADCanvasIconInfo.h"
#include "game/host/ADCanvasInfo.h"
#include "tests/engine/media/TestClip.h"
#include "tests/game/host/HostFixture.h"

namespace {

// Checks that Func on the large and the icon ad view starts the VideoPlayer beside the view's
// video image once that player has a clip. SetUp writes a small clip into a temporary folder and
// mounts the folder, so that the name AdClip resolves; TearDown unmounts it before deleting it.
// The test takes both views through the same steps: layout shown, Func without a clip, Func with
// one.
class NativeAdVideoTest : public hosttest::HostTest {
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("siren-ad-video-" + std::to_string(std::random_device{}()));

    void SetUp() override {
        std::filesystem::create_directories(folder);
        mediatest::WriteClip(folder / "AdClip.avi", mediatest::kEightColours, 32, 16);
        engine.resources().Mount(folder);
    }
    void TearDown() override {
        engine.resources().Unmount(folder);
        std::filesystem::remove_all(folder);
    }

    // The video layout as an ad with a video shows it.
    static void ShowLayout(engine::GameObject* video) {
        // The walk goes up to the root because an object under an inactive parent stays inactive
        // in the scene, whatever its own flag says.
        for (auto* t = video->transform(); t; t = t->parent()) t->gameObject()->SetActive(true);
    }
};

TEST_F(NativeAdVideoTest, FuncPlaysTheClipTheLayoutSetOnEitherView) {
    auto* view = engine::Instantiate("UI/Ads/NativeAd")->GetComponent<game::ADCanvasInfo>();
    auto* iconView = engine::Instantiate("UI/Ads/IconNativeAd")->GetComponent<game::ADCanvasIconInfo>();
    ASSERT_TRUE(view && iconView);
    Frames(1);
    struct Case {
        const char* name;
        engine::ui::Image* video;
        std::function<void()> func;
    };
    for (const auto& c : std::vector<Case>{{"large", view->Advideo.Get(), [&] { view->Func(); }},
                                           {"icon", iconView->Icon_Advideo.Get(), [&] { iconView->Func(); }}}) {
        SCOPED_TRACE(c.name);
        auto* player = c.video->GetComponent<engine::VideoPlayer>();
        ASSERT_TRUE(player);
        EXPECT_EQ(player->clip, "");  // the template leaves the choice to the layout
        ShowLayout(c.video->gameObject());

        // Clearing the log ties the message below to this view's Func and not to the other view's
        // turn.
        log.Clear();
        c.func();
        EXPECT_FALSE(player->isPlaying());
        EXPECT_TRUE(log.Contains("no clip assigned"));

        player->clip = "AdClip";
        c.func();
        EXPECT_TRUE(player->isPlaying());
        ASSERT_TRUE(c.video->currentSprite());
        // 32 is the width WriteClip was given in SetUp, so this picture is a frame of the mounted
        // clip.
        EXPECT_EQ(c.video->currentSprite()->width, 32);
        player->Stop();
    }
}

}  // namespace
