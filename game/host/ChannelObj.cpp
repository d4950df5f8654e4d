/*
 * Reads the host's channel configuration from JSON into a ChannelObj and maps channels and
 * platforms to and from their names. ApplyChannelJson parses the text first, then takes the keys
 * one after another through the typed Read helpers. An absent key resets its field to a default,
 * while a value of the wrong type throws ChannelConfigError. Both directions of the name mapping
 * share one table per enum.
 */
#include "game/host/ChannelObj.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>

namespace game {
namespace {

using nlohmann::json;

// A name's position is the numeric value of its Channel, so vivo is 1 and oppo is 7. The order
// must follow the enum; a name inserted in the middle shifts all those after it.
constexpr std::array<std::string_view, 27> kChannelNames{
    "Null", "vivo", "huawei", "huawei_o", "huawei_blank", "test", "xiaomi", "oppo", "honor",
    "honor_o", "douyin", "douyin_rpk", "vivo_rpk", "vivo_o_rpk", "oppo_rpk", "oppo_o_rpk",
    "xiaomi_rpk", "xiaomi_o_rpk", "huawei_rpk", "huawei_o_rpk", "honor_rpk", "honor_o_rpk",
    "google", "g233", "wx", "ohmo", "other",
};

// Indexed by Platform's value in the same way, but with Null last instead of first, so position 0
// is Android.
constexpr std::array<std::string_view, 8> kPlatformNames{
    "Android", "Ios", "WebGL", "Ohmo", "Rpk", "Ohter", "Pc", "Null",
};

template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view text) {
    auto it = std::find(names.begin(), names.end(), text);
    if (it == names.end()) return std::nullopt;
    return static_cast<int>(it - names.begin());
}

// Being noreturn lets ReadInt32 end on a call to it without returning a value.
[[noreturn]] void Fail(std::string_view key, std::string_view why) {
    throw ChannelConfigError("callChannel: \"" + std::string(key) + "\" " + std::string(why));
}

// Null means the key is absent. A key holding JSON null still yields a pointer, and the callers'
// type checks then refuse it.
const json* Find(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string ReadString(const json& object, const char* key) {
    const json* value = Find(object, key);
    if (!value) return {};
    if (!value->is_string()) Fail(key, "is not a string");
    return value->get<std::string>();
}

bool ReadBool(const json& object, const char* key) {
    const json* value = Find(object, key);
    if (!value) return false;
    if (!value->is_boolean()) Fail(key, "is not a boolean");
    return value->get<bool>();
}

std::int32_t ReadInt32(const json& object, const char* key) {
    const json* value = Find(object, key);
    if (!value) return 0;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // The parser stores non-negative integers as unsigned, so they are checked here and negative
    // ones below: 2147483648 fails, -2147483648 passes. A value such as 40.0 is a float and
    // matches neither branch.
    if (value->is_number_unsigned()) {
        auto v = value->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi)) Fail(key, "is outside the 32-bit range");
        return static_cast<std::int32_t>(v);
    }
    if (value->is_number_integer()) {
        auto v = value->get<std::int64_t>();
        if (v < lo || v > hi) Fail(key, "is outside the 32-bit range");
        return static_cast<std::int32_t>(v);
    }
    Fail(key, "is not an integer");
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the caller's characters, so it must not outlive them; text made of spaces
// alone comes back empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads b for the whole length of a. The casts
    // matter since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string_view ChannelName(Channel channel) {
    auto index = static_cast<std::size_t>(channel);
    // A value past the table gives an empty view; a negative one wraps to a huge index and ends
    // there too.
    return index < kChannelNames.size() ? kChannelNames[index] : std::string_view{};
}

std::optional<Channel> ParseChannel(std::string_view text) {
    if (auto index = IndexOf(kChannelNames, text)) return static_cast<Channel>(*index);
    // A number names the member with that value; numbers that name no member are refused rather
    // than carried around as a channel nobody knows.
    int value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "7" gives oppo, while "7x", " 7" and "+7" are
    // refused.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < 0 || value >= static_cast<int>(kChannelNames.size())) return std::nullopt;
    return static_cast<Channel>(value);
}

std::string_view PlatformName(Platform platform) {
    auto index = static_cast<std::size_t>(platform);
    return index < kPlatformNames.size() ? kPlatformNames[index] : std::string_view{};
}

std::optional<Platform> ParsePlatform(std::string_view text) {
    // Accepts exact names only; unlike ParseChannel it refuses numbers, so "2" gives nullopt.
    if (auto index = IndexOf(kPlatformNames, text)) return static_cast<Platform>(*index);
    return std::nullopt;
}

bool ApplyChannelJson(std::string_view text, ChannelObj& into) {
    // Empty text leaves the object as it was, and the false return tells the caller that nothing
    // was applied.
    if (text.empty()) {
        engine::Log::Info("使用默认参数");
        return false;
    }
    json object;
    try {
        // Parsing goes into a local value, so malformed text throws before any field of the target
        // changes.
        object = json::parse(text);
    } catch (const json::parse_error& error) {
        throw ChannelConfigError(std::string("callChannel: not JSON: ") + error.what());
    }
    if (!object.is_object()) throw ChannelConfigError("callChannel: the payload is not a JSON object");

    // Key by key, in this order: a failure leaves the keys before it applied.
    if (const json* name = Find(object, "channelName")) {
        if (!name->is_string()) Fail("channelName", "is not a string");
        auto channel = ParseChannel(name->get<std::string>());
        if (!channel) Fail("channelName", "names no channel: " + name->get<std::string>());
        into.initChannel = *channel;
    } else {
        into.initChannel = Channel::Null;
    }
    into.mail = ReadString(object, "mail");
    into.moreGames = ReadBool(object, "moreGames");
    into.ysclBtn = ReadBool(object, "ysclBtn");
    into.showMail = ReadBool(object, "showMail");
    into.showAdIcon = ReadBool(object, "showAdIcon");
    into.showExit = ReadBool(object, "showExit");
    into.showLogout = ReadBool(object, "showLogout");
    if (const json* platform = Find(object, "platform")) {
        if (!platform->is_string()) Fail("platform", "is not a string");
        auto parsed = ParsePlatform(platform->get<std::string>());
        if (!parsed) Fail("platform", "names no platform: " + platform->get<std::string>());
        into.platform = *parsed;
    } else {
        into.platform = Platform::Null;
    }
    into.showSideCard = ReadBool(object, "showSideCard");
    into.safeSize = ReadInt32(object, "safeSize");
    if (const json* entrance = Find(object, "entrance")) {
        if (!entrance->is_string()) Fail("entrance", "is not a string");
        // For example, "true_false" becomes a list of true and false.
        into.entranceArr = StringToBoolList(entrance->get<std::string>(), '_');
    } else {
        into.entranceArr = {};
    }
    into.SCIauthor = ReadString(object, "SCIauthor");
    into.SCInumber = ReadString(object, "SCInumber");
    into.AGE = ReadInt32(object, "AGE");
    return true;
}

// Splits on the splitter and yields one entry per piece, so "true__False" gives true, false,
// false. A trailing splitter adds a last false, and empty input gives an empty list.
std::vector<bool> StringToBoolList(std::string_view input, char splitter) {
    std::vector<bool> list;
    if (input.empty()) return list;
    std::size_t from = 0;
    while (true) {
        std::size_t at = input.find(splitter, from);
        std::string_view piece = input.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        std::string_view word = Trim(piece);
        if (EqualsIgnoringCase(word, "true")) {
            list.push_back(true);
        } else {
            // An unreadable piece is logged but still takes its place as false, so the entries
            // after it keep their positions.
            if (!EqualsIgnoringCase(word, "false"))
                engine::Log::Error("无法将字符串 '" + std::string(piece) + "' 转换为布尔值");
            list.push_back(false);
        }
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return list;
}

}  // namespace game
