/*
 * Converts bytes to Base64 text and back through one alphabet: encoding indexes it directly,
 * decoding uses a reverse table built from it at compile time. Both work on groups of three bytes
 * and four characters, packed into the low 24 bits of an integer. The decoder gives up at the
 * first character that breaks the format, while the encoder has no failing case.
 */
#include "engine/core/Base64.h"

#include <array>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kPad = -2;
constexpr int kSpace = -3;
constexpr int kInvalid = -1;

constexpr std::array<int, 256> MakeTable() {
    std::array<int, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['='] = kPad;
    table[' '] = table['\t'] = table['\r'] = table['\n'] = kSpace;
    return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    int group[4];
    int filled = 0;
    int pads = 0;
    bool finished = false;  // a padded group ends the data

    for (unsigned char c : text) {
        int v = kTable[c];
        if (v == kSpace) continue;
        if (v == kInvalid || finished) return std::nullopt;
        if (v == kPad) {
            // Padding may only fill the last one or two places of a group.
            if (filled < 2) return std::nullopt;
            ++pads;
        } else if (pads > 0) {
            return std::nullopt;
        }
        group[filled++] = v;
        if (filled < 4) continue;

        // Pad places hold kPad in group and count as zero here. "TQ==" has the digits 19 and 16
        // and two pads: 19 << 18 | 16 << 12 is 0x4D0000, so the single byte 0x4D comes out.
        std::uint32_t bits = (static_cast<std::uint32_t>(group[0]) << 18) |
                             (static_cast<std::uint32_t>(group[1]) << 12) |
                             (static_cast<std::uint32_t>(pads >= 2 ? 0 : group[2]) << 6) |
                             static_cast<std::uint32_t>(pads >= 1 ? 0 : group[3]);
        out.push_back(static_cast<std::uint8_t>(bits >> 16));
        if (pads < 2) out.push_back(static_cast<std::uint8_t>(bits >> 8));
        if (pads < 1) out.push_back(static_cast<std::uint8_t>(bits));
        finished = pads > 0;
        filled = 0;
    }
    // Text that stops inside a group, such as "TQ=", is refused; empty text gives an empty vector.
    if (filled != 0) return std::nullopt;
    return out;
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t bits = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(bits >> 18) & 63];
        out += kAlphabet[(bits >> 12) & 63];
        out += kAlphabet[(bits >> 6) & 63];
        out += kAlphabet[bits & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t bits = bytes[i] << 16;
        if (rest == 2) bits |= bytes[i + 1] << 8;
        out += kAlphabet[(bits >> 18) & 63];
        out += kAlphabet[(bits >> 12) & 63];
        out += rest == 2 ? kAlphabet[(bits >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace engine
