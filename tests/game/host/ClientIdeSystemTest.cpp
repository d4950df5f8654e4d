/*
 * Checks the static ClientIdeSystem::Control overloads against a scripted host: the method name
 * and argument that reach the host, the log line each call writes, and what happens to a callback
 * that waits for an answer. The fixture puts one receiver in place. A test calls Control first and
 * then uses Send to play the host's answer, which the receiver matches to the waiting callback.
 * Video requests share a single slot, while channel and picture requests queue up. The last tests
 * replace the host with one that throws, and then leave out the receiver altogether.
 */
#include "game/host/ClientIdeSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "game/host/HostBridge.h"
#include "tests/game/host/HostFixture.h"

namespace {

using game::ChannelObj;
using game::ClientIdeSystem;
using hosttest::HostTest;
using ::testing::ElementsAre;

class ClientIdeSystemTest : public HostTest {
protected:
    game::ClientIdeMessage* receiver = nullptr;
    // The log is cleared last, so nothing written while the receiver is created can show up in a
    // test's expected lines.
    void SetUp() override {
        host.Reset();
        receiver = CreateReceiver();
        log.Clear();
    }
    // Calls after the receiver's own "onReady".
    const engine::ScriptedHostCall& LastCall() const { return host.Calls().back(); }
};

// Builds the whole expected line for overloads that log the parameter they send. The lines are
// compared as complete strings, so the space before the comma and the run of equal signs count
// too: "x" with "-42" must give "Cell: x , parame: -42" between them.
std::string LineA(const std::string& name, const std::string& parameter) {
    return "<color=#005aff> ============== Cell: " + name + " , parame: " + parameter + " ============ </color>";
}

TEST_F(ClientIdeSystemTest, EveryOverloadSendsItsFinalNameAndArgumentAndLogsItOnce) {
    // Each row wraps its call in a function object, because the overload is chosen at compile time
    // from the argument types and cannot be picked from data.
    struct Case {
        const char* label;
        std::function<void()> call;
        std::string method, argument, line;
    };
    // The two colours differ only in their last two digits, 00 against 11, so a picture request
    // logged in the channel colour fails its row.
    std::string yellow = "<color=#fbff00> ============== Cell: ";
    std::string img = "<color=#fbff11> ============== Cell: ";
    std::string tail = " ============ </color>";
    // With test set, the prefix must appear in both the sent name and the log: "ADShowNative"
    // becomes "TestADShowNative" in each. The logged parameter is not always the sent argument, as
    // the privacy row shows: it sends an empty string but logs a fixed text.
    std::vector<Case> cases{
        {"name only", [] { ClientIdeSystem::Control("onLogout"); }, "onLogout", "", LineA("onLogout", "")},
        {"text", [] { ClientIdeSystem::Control("ADShowAlert", "你好"); }, "ADShowAlert", "你好", LineA("ADShowAlert", "你好")},
        {"integer", [] { ClientIdeSystem::Control("onReqOperate", 3); }, "onReqOperate", "3", LineA("onReqOperate", "3")},
        {"negative integer", [] { ClientIdeSystem::Control("x", -42); }, "x", "-42", LineA("x", "-42")},
        {"test true", [] { ClientIdeSystem::Control("ADShowNative", "103", true); }, "TestADShowNative", "103",
         LineA("TestADShowNative", "103")},
        {"test false", [] { ClientIdeSystem::Control("ADShowNative", "101", false); }, "ADShowNative", "101",
         LineA("ADShowNative", "101")},
        {"video with test", [] { ClientIdeSystem::Control("ADShowVideo", "Coins", true, [](bool) {}); },
         "TestADShowVideo", "Coins", LineA("TestADShowVideo", "Coins")},
        {"channel", [] { ClientIdeSystem::Control("onChannelInfo", [](ChannelObj) {}); }, "onChannelInfo", "",
         yellow + "onChannelInfo , parame: " + tail},
        {"picture", [] { ClientIdeSystem::Control("CustomizeImg", 2, [](game::Picture) {}); }, "CustomizeImg", "2",
         img + "CustomizeImg , parame: 2" + tail},
        {"privacy text", [] { ClientIdeSystem::Control("YinSiZhengCeVal", [](std::string) {}); }, "YinSiZhengCeVal", "",
         yellow + "YinSiZhengCeVal , parame: 隐私政策内容" + tail},
        {"bundle paths", [] { ClientIdeSystem::Control("onAbPath", [](std::vector<std::string>) {}); }, "onAbPath", "",
         yellow + "onAbPath , parame: " + tail},
    };
    for (const auto& c : cases) {
        // Clearing before each row lets the exact match below prove that this one call wrote one
        // line and no more.
        log.Clear();
        c.call();
        EXPECT_EQ(LastCall().method, c.method) << c.label;
        EXPECT_EQ(LastCall().argument, c.argument) << c.label;
        EXPECT_THAT(log.Lines(), ElementsAre(c.line)) << c.label;
    }
}

TEST_F(ClientIdeSystemTest, OnlyTheVideoNamesKeepTheBooleanCallback) {
    int called = 0;
    ClientIdeSystem::Control("ADShowNative", "101", [&](bool) { ++called; });
    EXPECT_FALSE(receiver->Action);
    // The name contains "ADShowVideo" but has an extra letter at the end, so containing the video
    // name is not enough to have the callback kept.
    ClientIdeSystem::Control("TestADShowVideoX", "Coins", [&](bool) { ++called; });
    EXPECT_FALSE(receiver->Action);
    // The prefix is applied first, so "ADShowVideo" with test set is still a video.
    ClientIdeSystem::Control("ADShowVideo", "Coins", true, [&](bool) { ++called; });
    EXPECT_TRUE(receiver->Action);
    Send("callMsg", "ok");
    // One shared counter serves all three callbacks. A total of 1 means the two dropped ones did
    // not run along with the video's.
    EXPECT_EQ(called, 1);
}

TEST_F(ClientIdeSystemTest, ASecondVideoRequestReplacesThePendingOne) {
    std::vector<std::string> results;
    ClientIdeSystem::Control("ADShowVideo", "Random props", [&](bool ok) { results.push_back("first " + std::to_string(ok)); });
    ClientIdeSystem::Control("ADShowVideo", "Lucky bag rain", [&](bool ok) { results.push_back("second " + std::to_string(ok)); });
    // The first "ok" uses up the pending callback. The second "ok" and the late failure then find
    // none, so the list keeps its single entry, "second 1", where 1 is the text for true.
    Send("callMsg", "ok");
    Send("callMsg", "ok");
    Send("callFail", "late");
    EXPECT_THAT(results, ElementsAre("second 1"));
}

TEST_F(ClientIdeSystemTest, QueuedRequestsAreAnsweredOldestFirst) {
    std::vector<std::string> mails;
    ClientIdeSystem::Control("onChannelInfo", [&](ChannelObj c) { mails.push_back("first " + c.mail); });
    ClientIdeSystem::Control("onChannelInfo", [&](ChannelObj c) { mails.push_back("second " + c.mail); });
    Send("callChannel", R"({"mail":"a@x"})");
    Send("callChannel", R"({"mail":"b@x"})");
    // Two requests were queued, so this third answer has no request left to serve and must be
    // ignored.
    Send("callChannel", R"({"mail":"c@x"})");
    EXPECT_THAT(mails, ElementsAre("first a@x", "second b@x"));

    std::vector<std::string> pictures;
    ClientIdeSystem::Control("CustomizeImg", 1, [&](game::Picture) { pictures.push_back("slot 1"); });
    ClientIdeSystem::Control("CustomizeImg", 3, [&](game::Picture) { pictures.push_back("slot 3"); });
    receiver->customizeImgArr.resize(3);
    // One answer serves one request: slot 1 was asked for first and gets it, while the request for
    // slot 3 goes on waiting.
    Send("callImgArr", "3_QNV_");
    EXPECT_THAT(pictures, ElementsAre("slot 1"));
}

// Stands in for a host that rejects whatever method it is asked for, so the error path can be
// driven through the ordinary bridge.
class RefusingHost : public engine::HostActivity {
public:
    void Call(const std::string& method, const std::string&) override { throw engine::HostCallError("no method " + method); }
};

TEST_F(ClientIdeSystemTest, AFailedHostCallReachesTheCallerAndLeavesTheCallbackPending) {
    RefusingHost refusing;
    // The bridge is given the address of a local object, which must not be called once the test
    // returns. The last step of the test sets the pointer to null.
    engine.Service<game::HostBridge>().activity = &refusing;
    bool result = false;
    // The callback has to be stored before the host is called. If it were stored afterwards, the
    // exception would skip that step and the answer sent below would reach nobody.
    EXPECT_THROW(ClientIdeSystem::Control("ADShowVideo", "Coins", true, [&](bool ok) { result = ok; }),
                 engine::HostCallError);
    std::vector<std::string> mails;
    EXPECT_THROW(ClientIdeSystem::Control("onChannelInfo", [&](ChannelObj c) { mails.push_back(c.mail); }),
                 engine::HostCallError);

    Send("callMsg", "ok");
    Send("callChannel", R"({"mail":"m"})");
    EXPECT_TRUE(result);
    EXPECT_THAT(mails, ElementsAre("m"));

    // Having no activity at all must raise the same error type as a refusing one, so callers need
    // a single handler.
    engine.Service<game::HostBridge>().activity = nullptr;
    EXPECT_THROW(ClientIdeSystem::Control("onVibrateShort"), engine::HostCallError);
}

// Uses a plain test with its own engine and host, because the fixture's SetUp would create the
// receiver that must be absent here.
TEST(ClientIdeSystemWithoutReceiver, LeavesNothingAndSendsNothingThatWaitsForAnAnswer) {
    engine::Engine engine;
    engine::ScriptedHost host;
    game::UseScriptedHost(engine, host);
    engine::LogCapture log;
    // Each of these five overloads takes a callback that only a receiver could answer, so the call
    // ends quietly before the host is reached.
    ClientIdeSystem::Control("ADShowVideo", "Coins", [](bool) {});
    ClientIdeSystem::Control("onChannelInfo", [](ChannelObj) {});
    ClientIdeSystem::Control("CustomizeImg", 1, [](game::Picture) {});
    ClientIdeSystem::Control("YinSiZhengCeVal", [](std::string) {});
    ClientIdeSystem::Control("onAbPath", [](std::vector<std::string>) {});
    EXPECT_TRUE(host.Calls().empty());
    // A call that waits for nothing needs no receiver.
    ClientIdeSystem::Control("ADShowNative", "101");
    // A fatal check, since reading element 0 of an empty list on the next line would be undefined.
    ASSERT_EQ(host.Calls().size(), 1u);
    EXPECT_EQ(host.Calls()[0].method, "ADShowNative");
}

}  // namespace
