/*
 * Drives a slider, a scroll view and image sprites on a canvas and checks the values and
 * rectangles that come out. The slider tests share a fixture that builds the widget and records
 * its change events; the scroll and sprite tests build their own objects. Pointer input goes in
 * through Down, Move and Up and is followed by a frame before the result is read, while setters
 * are checked straight after the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "tests/engine/canvas/CanvasFixture.h"

using namespace engine;
using enginetest::CanvasTest;

namespace {

struct SliderTest : CanvasTest {
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> changes;
    void SetUp() override {
        CanvasTest::SetUp();
        auto* root = Panel("Slider", {100, 100}, {200, 20});
        auto* area = Box("FillArea", {0, 0}, {200, 20}, root);
        // The fill has no size of its own, so what it covers comes from its anchors inside the
        // area; the tests read those anchors as fractions of the slider's length.
        fill = Panel("Fill", {0, 0}, {0, 0}, area)->rectTransform();
        slider = root->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->minValue = 0;
        slider->maxValue = 10;
        // Events land in `changes` in the order they fire, so comparing the whole list also proves
        // which calls raised none.
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
};

TEST_F(SliderTest, ValueIsClampedRoundedAndShownByTheFill) {
    slider->SetValue(4);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.4f);
    slider->SetValue(25);
    EXPECT_FLOAT_EQ(slider->value, 10);
    slider->SetValue(10);  // no change, no event
    slider->wholeNumbers = true;
    slider->SetValue(3.6f);
    slider->SetValueWithoutNotify(1);
    // 4 is recorded as it is, 25 as the clamped 10, the repeated 10 not at all, 3.6 as the rounded
    // 4, and the silent set to 1 leaves no entry.
    EXPECT_EQ(changes, (std::vector<float>{4, 10, 4}));

    slider->direction = SliderDirection::RightToLeft;
    slider->SetValue(2);
    // From right to left the fill grows from the right edge: 2 of 10 covers the last fifth, from 1
    // - 0.2 = 0.8 to 1.
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.8f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);

    // A value stored directly (as a tween might) is clamped and shown at the next frame.
    slider->value = -5;
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value, 0);
    // The direction is still right to left, so an empty fill collapses onto the right edge, not
    // the left.
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 1);
}

TEST_F(SliderTest, PressingAlongTheSliderSetsTheValue) {
    // The slider spans x from 100 to 300, so 150 is (150 - 100) / 200 = 0.25 of the way, or 2.5 in
    // the range 0 to 10.
    Down(0, {150, 110});  // a quarter along
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value, 2.5f);
    Move(0, {400, 110});  // dragged past the end
    Up(0, {400, 110});
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value, 10);

    // The value rests at 10 from the drag above, so a press that still worked would show up as
    // 2.5.
    slider->interactable = false;
    Down(0, {150, 110});
    Up(0, {150, 110});
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value, 10);
}

TEST_F(CanvasTest, ScrollViewNormalizedPositionRunsFromTopToBottom) {
    auto* view = Panel("View", {0, 0}, {100, 100});
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = Box("Content", {0, 0}, {100, 300}, view)->rectTransform();
    content->anchorMin = content->anchorMax = content->pivot = {0, 1};  // hangs from the top
    content->anchoredPosition = {0, 0};
    scroll->content = content;

    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Content of 300 in a view of 100 leaves 200 to scroll: position 1 is the top with offset 0,
    // position 0 the bottom with offset 200, and 0.5 lies at 100.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 200);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 100);

    // Dragging up scrolls down, but never past the last row.
    Down(0, {50, 50});
    // The content starts this drag at offset 100, and the pointer rises 350 in all, far more than
    // the 100 still left to scroll.
    Move(0, {50, 80});
    Move(0, {50, 400});
    Up(0, {50, 400});
    Frames(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 200);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(CanvasTest, SpritesFromFilesAndFromHostPictures) {
    // A 2 x 1 PNG (red, green) in a content folder of its own.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00,
        0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0xf0, 0x1f, 0x08, 0x00, 0x0f, 0xfe,
        0x02, 0xfe, 0x91, 0x61, 0xc9, 0x4a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("siren-sprites-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Pics");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the folder is mounted and read.
    std::ofstream(dir / "Pics/dot.png", std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    std::ofstream(dir / "Pics/dot.sprite.json") << R"({"border": [1, 0, 0, 0]})";
    std::ofstream(dir / "Pics/junk.png") << "not a picture";
    engine.resources().Mount(dir);

    const char* text = R"({"name": "Pic", "rect": {}, "components": [{"type": "Image", "fields": {"sprite": "Pics/dot"}}]})";
    auto* image = Instantiate(Template{"test/Pic", nlohmann::json::parse(text)}, canvas->transform())->GetComponent<ui::Image>();
    ASSERT_TRUE(image->currentSprite());
    EXPECT_EQ(image->currentSprite()->width, 2);
    EXPECT_EQ(image->currentSprite()->pixels->rgba[0], 255);  // red first
    EXPECT_EQ(image->currentSprite()->border, (SpriteBorder{1, 0, 0, 0}));
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().width, 2);
    // An existing file that does not decode and a missing file give the same null result.
    EXPECT_EQ(Sprite::Load(engine.resources(), "Pics/junk"), nullptr);
    EXPECT_EQ(Sprite::Load(engine.resources(), "Pics/none"), nullptr);

    auto picture = DecodeImage(std::span<const std::uint8_t>(kPng, sizeof kPng));
    ASSERT_TRUE(picture);
    // This sprite is made from decoded pixels, not from a file, so the image's sprite path must
    // end up empty.
    image->SetSprite(Sprite::FromImage(std::move(*picture)));
    EXPECT_EQ(image->currentSprite()->height, 1);
    EXPECT_TRUE(image->sprite.path.empty());
    image->SetSprite(nullptr);
    EXPECT_FALSE(image->currentSprite());
    engine.resources().Unmount(dir);
    std::filesystem::remove_all(dir);
}

}  // namespace
