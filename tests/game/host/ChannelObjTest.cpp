/*
 * Checks how a channel configuration is read from JSON, from the names and numbers of a channel
 * down to the text that is split into flags. Much of it is about what is left behind when reading
 * goes wrong: a payload that is no object changes nothing, while a bad value stops the reading
 * partway and keeps what was stored before it. Such tests start from a filled configuration, so
 * that a field that was kept can be told from one that was reset.
 */
#include "game/host/ChannelObj.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using game::Channel;
using game::ChannelObj;
using game::Platform;

// Fills the configuration with recognisable values. A test can then tell whether a field was kept,
// reset or overwritten.
ChannelObj Configured() {
    ChannelObj c;
    c.initChannel = Channel::vivo;
    c.mail = "old@mail";
    c.moreGames = c.ysclBtn = c.showMail = c.showAdIcon = c.showLogout = c.showExit = c.showSideCard = true;
    c.platform = Platform::Android;
    c.entranceArr = {true};
    c.SCIauthor = "author";
    c.SCInumber = "number";
    c.AGE = 12;
    c.safeSize = 40;
    return c;
}

TEST(ChannelNames, WireNamesAndValuesMatchBothWays) {
    // The numbers are pinned because a channel may also arrive as its number in text, so moving an
    // entry of the enum would change what the host's message means.
    EXPECT_EQ(static_cast<int>(Channel::oppo), 7);
    EXPECT_EQ(static_cast<int>(Channel::other), 26);
    EXPECT_EQ(static_cast<int>(Platform::Null), 7);
    for (int v = 0; v <= 26; ++v) {
        auto channel = static_cast<Channel>(v);
        EXPECT_EQ(game::ParseChannel(game::ChannelName(channel)), channel) << v;
        EXPECT_EQ(game::ParseChannel(std::to_string(v)), channel) << v;
    }
    // Platforms are matched by name only; the "0" in the last list is refused, although a channel
    // accepts it.
    for (int v = 0; v <= 7; ++v) {
        auto platform = static_cast<Platform>(v);
        EXPECT_EQ(game::ParsePlatform(game::PlatformName(platform)), platform) << v;
    }
    EXPECT_EQ(game::ChannelName(Channel::honor_o_rpk), "honor_o_rpk");
    EXPECT_EQ(game::PlatformName(Platform::Ohter), "Ohter");
    // Channel names must match exactly, in case and without spaces. Numbers must be plain digits
    // from 0 to 26, so a sign, a trailing letter or 27 is refused.
    for (const char* bad : {"OPPO", "Oppo", " oppo", "", "27", "-1", "+7", "7x", "null"})
        EXPECT_FALSE(game::ParseChannel(bad)) << bad;
    for (const char* bad : {"android", "Other", "0", ""}) EXPECT_FALSE(game::ParsePlatform(bad)) << bad;
}

TEST(ApplyChannelJson, EveryKeyIsReadAndUnknownKeysIgnored) {
    ChannelObj c;
    // The two numbers sit at the ends of the 32-bit range and must come through unchanged. The
    // pieces of entrance are trimmed and compared without regard to case, so "true_FALSE_ True "
    // gives true, false, true.
    EXPECT_TRUE(game::ApplyChannelJson(R"({
        "channelName": "oppo_rpk", "mail": "help@siren", "moreGames": true, "ysclBtn": true,
        "showMail": true, "showAdIcon": true, "showExit": true, "showLogout": true, "platform": "Rpk",
        "showSideCard": true, "safeSize": -2147483648, "entrance": "true_FALSE_ True ",
        "SCIauthor": "作者", "SCInumber": "No. 1", "AGE": 2147483647, "somethingNew": [1, 2]
    })", c));
    // The values follow the order in which ChannelObj declares its fields, with AGE before
    // safeSize. The lowest 32-bit value is written as a subtraction because 2147483648 does not
    // fit an int before the minus is applied.
    ChannelObj expected{Channel::oppo_rpk, "help@siren", true, true, true, true, true, true, true,
                        Platform::Rpk, {true, false, true}, "作者", "No. 1", 2147483647, -2147483647 - 1};
    EXPECT_EQ(c, expected);
}

TEST(ApplyChannelJson, AbsentKeysResetAndEmptyTextKeeps) {
    ChannelObj c = Configured();
    engine::LogCapture log;
    // Empty text returns false and touches nothing, whereas "{}" below is a real configuration
    // with every key absent, so it returns true and resets all fields.
    EXPECT_FALSE(game::ApplyChannelJson("", c));
    EXPECT_EQ(c, Configured());
    EXPECT_TRUE(log.Contains("使用默认参数"));

    EXPECT_TRUE(game::ApplyChannelJson("{}", c));
    EXPECT_EQ(c, ChannelObj{});

    c = Configured();
    game::ApplyChannelJson(R"({"channelName":"oppo","showExit":true})", c);
    ChannelObj expected;
    expected.initChannel = Channel::oppo;
    expected.showExit = true;
    EXPECT_EQ(c, expected);
}

TEST(ApplyChannelJson, FailsAtTheBadKeyKeepingTheKeysBeforeIt) {
    struct Case {
        const char* json;
        Channel channel;   // what the field holds after the failure
        const char* mail;
        bool moreGames;
        std::int32_t safeSize;
    };
    // Configured() starts with vivo, "old@mail", moreGames true, safeSize 40.
    for (const Case& c : {
             // Keys are read in a fixed order, and an absent one is reset as it is passed. With
             // only mail and a bad platform, the channel is already Null, mail is "new" and
             // moreGames is false, but safeSize comes after platform and keeps 40. Once a later
             // key such as entrance fails, safeSize has been reset to 0. The value 2147483648 is
             // one more than 32 bits can hold.
             Case{R"({"channelName":"OPPO","mail":"new"})", Channel::vivo, "old@mail", true, 40},
             Case{R"({"channelName":99})", Channel::vivo, "old@mail", true, 40},
             Case{R"({"channelName":"oppo","mail":"new","moreGames":"true"})", Channel::oppo, "new", true, 40},
             Case{R"({"mail":"new","platform":"android"})", Channel::Null, "new", false, 40},
             Case{R"({"safeSize":2147483648})", Channel::Null, "", false, 40},
             Case{R"({"safeSize":1.5})", Channel::Null, "", false, 40},
             Case{R"({"entrance":["true"]})", Channel::Null, "", false, 0},
             Case{R"({"AGE":"12"})", Channel::Null, "", false, 0},
         }) {
        SCOPED_TRACE(c.json);
        ChannelObj config = Configured();
        EXPECT_THROW(game::ApplyChannelJson(c.json, config), game::ChannelConfigError);
        EXPECT_EQ(config.initChannel, c.channel);
        EXPECT_EQ(config.mail, c.mail);
        EXPECT_EQ(config.moreGames, c.moreGames);
        EXPECT_EQ(config.safeSize, c.safeSize);
    }
}

TEST(ApplyChannelJson, PayloadsThatAreNoObjectChangeNothing) {
    // The whole text must be a single object before any field is written, so a good object with
    // text after it is refused too. A lone space is not treated as the empty text.
    for (const char* json : {"{", "null", "[]", "\"oppo\"", "{} trailing", " "}) {
        SCOPED_TRACE(json);
        ChannelObj config = Configured();
        EXPECT_THROW(game::ApplyChannelJson(json, config), game::ChannelConfigError);
        EXPECT_EQ(config, Configured());
    }
}

TEST(StringToBoolList, ParsesPiecesAndLogsTheBadOnes) {
    struct Case {
        const char* input;
        std::vector<bool> out;
        int errors;
    };
    // There is one more piece than there are separators, so "_" gives two empty pieces, each
    // logged and stored as false. A bad piece keeps its place in the list, and later entries do
    // not move up. Empty input gives an empty list and no error.
    for (const Case& c : {Case{"", {}, 0}, Case{"true", {true}, 0}, Case{"true_false_x", {true, false, false}, 1},
                          Case{"TRUE_ false\t", {true, false}, 0}, Case{"_", {false, false}, 2},
                          Case{"true__true", {true, false, true}, 1}, Case{"1_yes", {false, false}, 2}}) {
        SCOPED_TRACE(c.input);
        // A new capture for each pass makes the count start at zero.
        engine::LogCapture log;
        EXPECT_EQ(game::StringToBoolList(c.input, '_'), c.out);
        EXPECT_EQ(log.Count("转换为布尔值"), c.errors);
    }
    engine::LogCapture log;
    game::StringToBoolList("true_x", '_');
    EXPECT_TRUE(log.Contains("无法将字符串 'x' 转换为布尔值"));
}

}  // namespace
