#pragma once
// The distribution channel's configuration as the host delivers it ("callChannel"), and the
// record handed to everyone who asked for it ("onChannelInfo").
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Wire values of "channelName": the names are sent as they stand, case-sensitive.
enum class Channel : std::int32_t {
    Null = 0, vivo = 1, huawei = 2, huawei_o = 3, huawei_blank = 4, test = 5, xiaomi = 6, oppo = 7,
    honor = 8, honor_o = 9, douyin = 10, douyin_rpk = 11, vivo_rpk = 12, vivo_o_rpk = 13,
    oppo_rpk = 14, oppo_o_rpk = 15, xiaomi_rpk = 16, xiaomi_o_rpk = 17, huawei_rpk = 18,
    huawei_o_rpk = 19, honor_rpk = 20, honor_o_rpk = 21, google = 22, g233 = 23, wx = 24,
    ohmo = 25, other = 26,
};

// Wire values of "platform". Null is 7 on the wire, not 0.
enum class Platform : std::int32_t {
    Android = 0, Ios = 1, WebGL = 2, Ohmo = 3, Rpk = 4, Ohter = 5, Pc = 6, Null = 7,
};

std::string_view ChannelName(Channel channel);
// The exact member name, or a decimal text of a member's value ("7" is oppo).
std::optional<Channel> ParseChannel(std::string_view text);
std::string_view PlatformName(Platform platform);
std::optional<Platform> ParsePlatform(std::string_view text);

struct ChannelObj {
    Channel initChannel = Channel::Null;
    std::string mail;
    bool moreGames = false;
    bool ysclBtn = false;
    bool showMail = false;
    bool showAdIcon = false;
    bool showLogout = false;
    bool showExit = false;
    bool showSideCard = false;
    Platform platform = Platform::Null;
    std::vector<bool> entranceArr;
    std::string SCIauthor;
    std::string SCInumber;
    std::int32_t AGE = 0;
    std::int32_t safeSize = 0;

    bool operator==(const ChannelObj&) const = default;
};

struct ChannelConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Applies one "callChannel" payload to the stored configuration `into`.
// - Empty text: logs "使用默认参数", leaves `into` as it is and returns false.
// - Otherwise every key of the configuration is read in its fixed order: a present key
//   overwrites its field, an absent key resets it to its default, unknown keys are ignored.
//   Returns true.
// Throws ChannelConfigError on text that is not a JSON object, or at the first key of the wrong
// type or with a name that is no member; the keys before it stay applied. Callers answer the
// pending request only when this returns.
bool ApplyChannelJson(std::string_view json, ChannelObj& into);

// Splits `input` at every `splitter` (empty pieces count) and reads each piece as "true" or
// "false" in any letter case, surrounding white space allowed. A piece that is neither adds
// false and logs an error. Empty input gives an empty list.
std::vector<bool> StringToBoolList(std::string_view input, char splitter);

}  // namespace game
