#pragma once
// Decoded pictures in 8-bit RGBA, rows top to bottom.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Pictures come from the host and from the network, so the limits are checked on the header
// before any pixel memory is asked for.
inline constexpr std::size_t kMaxImageBytes = 16u * 1024u * 1024u;
inline constexpr int kMaxImageSide = 4096;

// PNG or JPEG only; anything else, anything damaged or anything over the limits -> nullopt.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> data);

}  // namespace engine
