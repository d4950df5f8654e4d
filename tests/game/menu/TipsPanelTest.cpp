/*
 * Checks the reward notice: which picture and text an update puts on it, and what its button does.
 * The fixture shows the panel through UIManager and swaps its sprites for two generated pictures,
 * so a test can tell which entry was picked by comparing sprites and sizes. Updates, presses and
 * timed frames then drive the panel, and the results are read from its public fields, the tagged
 * sound objects and the calls the host recorded. Hiding takes time, so a test runs 0.6 s before it
 * expects the panel to be gone.
 */
#include "game/menu/TipsPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/Preferences.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::TipsPanel;
using game::UIManager;

game::Picture MakePicture(int width, int height) {
    engine::Image pixels;
    pixels.width = width;
    pixels.height = height;
    // Four bytes per pixel, all 255, so the picture is opaque white; 64 by 60 needs 15360 bytes.
    pixels.rgba.assign(static_cast<size_t>(width * height * 4), 255);
    return engine::Sprite::FromImage(std::move(pixels));
}

// The notice over its real template, with two built-in pictures of different sizes.
class TipsTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        testsupport::UseStoreAndSilence(engine, dir);
        CreateReceiver();
        testsupport::CreateSoundPlayer();
        tips = UIManager::Instance().ShowPanel<TipsPanel>();
        // The list order matters: the tests expect type 2 to pick the second entry, brawn, and the
        // other types to pick coin.
        tips->sprites = {{"coin", coin}, {"brawn", brawn}};
        Frames(1);
    }

    testsupport::ScratchFolder dir{"siren-tips"};
    TipsPanel* tips = nullptr;
    game::Picture coin = MakePicture(64, 60);
    game::Picture brawn = MakePicture(50, 70);
};

TEST_F(TipsTest, TypeTwoShowsTheSecondPictureAndEveryOtherTypeTheFirst) {
    // The values 5, 0 and -3 show that a type outside 1 and 2 falls back to the first picture
    // instead of indexing the list.
    const std::pair<int, const game::Picture*> cases[] = {{2, &brawn}, {1, &coin}, {5, &coin}, {0, &coin}, {-3, &coin}};
    for (auto [type, picture] : cases) {
        SCOPED_TRACE(type);
        tips->UpdateContext(type, 150, nullptr);
        EXPECT_EQ(tips->image->currentSprite(), *picture);
        EXPECT_EQ(tips->image->rectTransform()->sizeDelta, (*picture)->size());
        EXPECT_EQ(tips->countText->text, "150");
    }
}

TEST_F(TipsTest, TheLayoutCarriesTwoDifferentBuiltInPictures) {
    // The panel from SetUp carries the generated pictures, so it has to be gone before a new one
    // can show what the template itself supplies.
    UIManager::Instance().HidePanel<TipsPanel>();
    RunSeconds(0.6f);
    TipsPanel* fresh = UIManager::Instance().ShowPanel<TipsPanel>();
    Frames(1);

    ASSERT_EQ(fresh->sprites.size(), 2u);
    for (const auto& sprite : fresh->sprites) {
        ASSERT_NE(sprite.value, nullptr) << sprite.path;
        EXPECT_GT(sprite.value->size().x, 0) << sprite.path;
    }
    EXPECT_NE(fresh->sprites[0].value, fresh->sprites[1].value);
    fresh->UpdateContext(2, 10, nullptr);
    EXPECT_EQ(fresh->image->currentSprite(), fresh->sprites[1].value);
}

TEST_F(TipsTest, TheButtonRunsTheLatestFollowUpOnceAndCloses) {
    int first = 0, second = 0;
    tips->UpdateContext(1, 10, [&] { ++first; });
    tips->UpdateContext("Gift", brawn);  // keeps the follow-up
    EXPECT_EQ(tips->countText->text, "Gift");
    EXPECT_EQ(tips->image->currentSprite(), brawn);
    ASSERT_TRUE(tips->GetAction);

    // Replaces the stored follow-up before any press, so the first counter has to stay at 0.
    tips->UpdateContext("Gift", coin, [&] { ++second; });
    ASSERT_TRUE(tips->getBtn->Press());
    ASSERT_TRUE(tips->getBtn->Press());  // a second press during the hide

    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Both presses are accepted and each leaves a sound object, although the follow-up ran for
    // just one of them.
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("TempSounds").size(), 2u);
    RunSeconds(0.6f);
    EXPECT_EQ(UIManager::Instance().Find("TipsPanel"), nullptr);
    // The general placement comes up with the notice; closing it asks for no other.
    const auto calls = CalledMethods();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ADShowNative(101)"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ADShowNative(106)"), 0);
}

TEST_F(TipsTest, AFailingFollowUpDoesNotRunAgainOnTheNextPress) {
    int runs = 0;
    tips->UpdateContext(1, 10, [&] {
        ++runs;
        throw std::runtime_error("menu gone");
    });

    tips->getBtn->Press();
    // The first press ran a follow-up that threw. This one finds nothing left to run, and the
    // notice still closes.
    tips->getBtn->Press();
    RunSeconds(0.6f);

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(UIManager::Instance().Find("TipsPanel"), nullptr);
}

}  // namespace
