/*
 * Follows a host message from the inbox, through the frame loop that delivers it, to the callbacks
 * registered with ClientIdeSystem::Control. A test normally creates the receiver, registers a
 * callback, posts messages and then runs a single frame before it looks at the results. The last
 * test leaves the receiver out to show that the message is then dropped with a log line.
 */
#include "game/host/HostDelivery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "tests/game/host/HostFixture.h"

namespace {

using game::ClientIdeSystem;
using hosttest::HostTest;
using ::testing::ElementsAre;

TEST_F(HostTest, MessagesFromAnyThreadAreDeliveredInOrderAtTheNextFrameStart) {
    auto* receiver = CreateReceiver();
    std::vector<std::string> texts;
    auto& inbox = engine.Service<game::HostDelivery>().inbox();
    // Each answer is asked for again inside the previous answer's handling.
    std::function<void(std::string)> record = [&](std::string text) {
        texts.push_back(text);
        ClientIdeSystem::Control("YinSiZhengCeVal", record);
    };
    ClientIdeSystem::Control("YinSiZhengCeVal", record);
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i) inbox.Post("callYSVal", std::to_string(i));
    });
    // Joining first puts all 50 posts in the inbox before the one frame below, and leaves texts to
    // this thread alone.
    poster.join();
    EXPECT_TRUE(texts.empty()) << "nothing is delivered outside the frame loop";
    Frames(1);
    ASSERT_EQ(texts.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(texts[i], std::to_string(i));
    EXPECT_TRUE(receiver->ActionString);
}

TEST_F(HostTest, UnknownNamesAndFailingHandlersCostOneLineEachAndTheRestIsDelivered) {
    CreateReceiver();
    std::vector<bool> results;
    ClientIdeSystem::Control("ADShowVideo", "Coins", [&](bool ok) { results.push_back(ok); });
    auto& inbox = engine.Service<game::HostDelivery>().inbox();
    log.Clear();
    inbox.Post("noSuchMessage", "x");
    inbox.Post("Awake", "");  // lifecycle calls are not host messages
    inbox.Post("callChannel", R"({"safeSize":"wide"})");
    inbox.Post("callMsg", "ok");
    Frames(1);
    // Only callMsg reaches the video callback. The two unknown names cost a log line each, and the
    // callChannel payload accounts for the single exception the guard logs.
    EXPECT_THAT(results, ElementsAre(true));
    EXPECT_EQ(log.Count("noSuchMessage"), 1);
    EXPECT_EQ(log.Count("Awake"), 1);
    EXPECT_EQ(Failures(), 1);
}

TEST_F(HostTest, ScriptedAnswersArriveOnTheFrameAfterTheCall) {
    CreateReceiver();
    host.Answer("TestADShowVideo", "callMsg", "ok {arg}");
    int answered = 0;
    // Adding the bool counts only successful answers.
    ClientIdeSystem::Control("ADShowVideo", "Coins", true, [&](bool ok) { answered += ok; });
    EXPECT_EQ(answered, 0);
    Frames(1);
    EXPECT_EQ(answered, 1);
}

TEST_F(HostTest, MessagesBeforeTheReceiverExistsAreDroppedWithALine) {
    Send("callMsg", "ok");
    EXPECT_TRUE(log.Contains("callMsg dropped"));
}

}  // namespace
