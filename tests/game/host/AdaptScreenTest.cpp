/*
 * Checks that a component asks for the channel's safe size and, a frame later, insets its form by
 * that much on the left and right, and that destroying it soon after it has asked causes no
 * failure.
 */
#include "game/host/AdaptScreen.h"

#include <gtest/gtest.h>

#include "tests/game/host/HostFixture.h"

namespace {

using hosttest::HostTest;

TEST_F(HostTest, AdaptScreenInsetsItsFormByTheSafeSizeOnBothSides) {
    CreateReceiver();
    host.Answer("onChannelInfo", "callChannel", R"({"safeSize":44})");
    auto* root = engine::GameObject::Create("Panel", nullptr, true);
    auto* form = engine::GameObject::Create("Form", root->transform(), true)->rectTransform();
    // Stretched anchors and no extra size make both offsets start at zero, so 44 and -44 can only
    // come from the inset.
    form->anchorMin = {0, 0};
    form->anchorMax = {1, 1};
    form->sizeDelta = {0, 0};
    auto* adapt = root->AddComponent<game::AdaptScreen>();
    adapt->formTransForm = form;
    Frames(1);  // Start asks
    ASSERT_EQ(host.Calls().back().method, "onChannelInfo");
    Frames(1);  // the answer
    EXPECT_EQ(form->offsetMin(), (engine::Vec2{44, 0}));
    EXPECT_EQ(form->offsetMax(), (engine::Vec2{-44, 0}));
}

TEST_F(HostTest, AdaptScreenGoneBeforeTheAnswerIsLeftAlone) {
    CreateReceiver();
    auto* object = engine::GameObject::Create("Panel", nullptr, true);
    object->AddComponent<game::AdaptScreen>();
    Frames(1);
    engine::Destroy(object);
    Frames(2);
    EXPECT_EQ(Failures(), 0);
}

}  // namespace
