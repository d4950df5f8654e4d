/*
 * Checks that HostInbox hands messages out in posting order, singly or all at once, and that posts
 * from several threads are neither lost nor reordered within a thread.
 */
#include "engine/host/HostInbox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using engine::HostMessage;

TEST(HostInbox, HandsMessagesOutOldestFirst) {
    engine::HostInbox inbox;
    EXPECT_FALSE(inbox.TryTake());
    inbox.Post("callChannel", "{}");
    inbox.Post("callMsg", "ok");
    inbox.Post("callFail", "");
    EXPECT_EQ(inbox.TryTake(), (HostMessage{"callChannel", "{}"}));
    EXPECT_EQ(inbox.TakeAll(), (std::vector<HostMessage>{{"callMsg", "ok"}, {"callFail", ""}}));
    EXPECT_TRUE(inbox.Empty());
    EXPECT_TRUE(inbox.TakeAll().empty());
}

TEST(HostInbox, KeepsEveryMessageAndEachThreadsOrderUnderConcurrentPosts) {
    engine::HostInbox inbox;
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) inbox.Post(std::to_string(t), std::to_string(i));
        });
    std::vector<HostMessage> taken;
    // Ends only once all 4 * 2000 = 8000 messages are in, so a lost message would show as a hang
    // here.
    while (taken.size() < kThreads * kEach) {  // the main thread drains while they post
        auto batch = inbox.TakeAll();
        taken.insert(taken.end(), batch.begin(), batch.end());
    }
    for (auto& p : posters) p.join();

    EXPECT_TRUE(inbox.Empty());
    // The payload due next from each thread: threads may interleave freely, but each one's numbers
    // must arrive as 0, 1, 2 and so on.
    std::vector<int> next(kThreads, 0);
    for (auto& m : taken) {
        int t = std::stoi(m.name);
        ASSERT_EQ(std::stoi(m.payload), next[t]) << "thread " << t;
        ++next[t];
    }
}

}  // namespace
