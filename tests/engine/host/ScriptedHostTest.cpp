/*
 * Checks how ScriptedHost answers calls by rule and records them. Call matches a rule by method
 * name, and its answer reaches the inbox at the next BeginFrame, so the tests call first, begin a
 * frame, then take the messages. Answer and Silent change the rule of one method, while Calls and
 * onCall expose what was called.
 */
#include "engine/host/ScriptedHost.h"

#include <gtest/gtest.h>

namespace {

using engine::HostMessage;
using Messages = std::vector<HostMessage>;

TEST(ScriptedHost, DefaultRulesAnswerChannelAndPictureRequests) {
    engine::ScriptedHost host;
    engine::HostInbox inbox;
    host.Call("onChannelInfo", "");
    host.Call("CustomizeImg", "3");
    host.Call("ADShowVideo", "Coins");  // no rule: not answered
    host.BeginFrame(1, inbox);
    // Answers arrive in call order, with the argument "3" put into the picture answer.
    EXPECT_EQ(inbox.TakeAll(), (Messages{{"callChannel", "{}"}, {"callImgArr", "3_QNV_"}}));
}

TEST(ScriptedHost, AnswersWaitForTheStartOfTheNextFrame) {
    engine::ScriptedHost host;
    engine::HostInbox inbox;
    host.BeginFrame(1, inbox);
    host.Call("onChannelInfo", "");
    EXPECT_TRUE(inbox.Empty());
    EXPECT_EQ(host.PendingAnswers(), 1u);
    host.BeginFrame(2, inbox);
    EXPECT_EQ(inbox.TakeAll().size(), 1u);
    host.BeginFrame(3, inbox);  // delivered once only
    EXPECT_TRUE(inbox.Empty());
}

TEST(ScriptedHost, RulesReplaceDropAndReset) {
    engine::ScriptedHost host;
    engine::HostInbox inbox;
    host.Answer("TestADShowVideo", "callMsg", "ok");
    host.Answer("TestADShowVideo", "callFail", "no fill {arg}");  // replaces the first rule
    // Overrides a default rule, so this call leaves no message behind.
    host.Silent("CustomizeImg");
    host.Call("TestADShowVideo", "Coins");
    host.Call("CustomizeImg", "1");
    host.BeginFrame(1, inbox);
    EXPECT_EQ(inbox.TakeAll(), (Messages{{"callFail", "no fill Coins"}}));

    // Clears the default rules too: onChannelInfo, which a new host answers, now gets nothing.
    host.Reset();
    host.Call("onChannelInfo", "");
    host.Call("TestADShowVideo", "Coins");
    host.BeginFrame(2, inbox);
    EXPECT_TRUE(inbox.Empty());
}

TEST(ScriptedHost, SubstitutesEveryArgOccurrenceOnce) {
    struct Case {
        const char* text;
        const char* argument;
        const char* out;
    };
    // In "{ar{arg}g}" only the inner placeholder is replaced, and the text around it is copied as
    // it stands even though braces remain. "{arg" lacks its closing brace and so is no
    // placeholder.
    for (const Case& c : {Case{"{arg}_QNV_{arg}", "2", "2_QNV_2"}, Case{"none", "x", "none"},
                          Case{"{arg}", "", ""}, Case{"[{arg}]", "{arg}", "[{arg}]"},  // not expanded again
                          Case{"{ar{arg}g}", "x", "{arxg}"}, Case{"{arg", "x", "{arg"}}) {
        EXPECT_EQ(engine::SubstituteArg(c.text, c.argument), c.out) << c.text << " / " << c.argument;
    }
}

TEST(ScriptedHost, RecordsEveryCallWithItsFrameAndSequence) {
    engine::ScriptedHost host;
    engine::HostInbox inbox;
    std::vector<std::string> seen;
    host.onCall = [&](const engine::ScriptedHostCall& call) { seen.push_back(call.method); };
    host.BeginFrame(7, inbox);
    host.Call("onReady", "");
    host.BeginFrame(8, inbox);
    host.Call("ADShowNative", "101");
    host.Call("ADShowNative", "101");

    const auto& calls = host.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "onReady");
    // A call carries the number passed to the latest BeginFrame.
    EXPECT_EQ(calls[0].frame, 7u);
    EXPECT_EQ(calls[2].argument, "101");
    EXPECT_EQ(calls[2].frame, 8u);
    // The sequence counts from 0 and runs on across frames, so the third call has 2 although it is
    // the second in frame 8.
    EXPECT_EQ(calls[2].sequence, 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{"onReady", "ADShowNative", "ADShowNative"}));
}

}  // namespace
