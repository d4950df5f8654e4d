#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding). Host pictures arrive this way.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Strict decode: white space (space, tab, CR, LF) is skipped, the rest must be whole padded
// groups of four. Anything else (foreign characters, missing or misplaced padding) -> nullopt.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

std::string EncodeBase64(std::span<const std::uint8_t> bytes);

}  // namespace engine
