/*
 * Turns PNG or JPEG bytes into RGBA pixels through stb_image. The checks run from cheap to costly:
 * byte count and signature, then the dimensions in the header, then the full decode. A failure at
 * any of these steps gives nullopt.
 */
#include "engine/core/Image.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <memory>

namespace engine {
namespace {

// The size test comes first so that short input is not read past its end.
bool StartsWith(std::span<const std::uint8_t> data, std::span<const std::uint8_t> magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

// stb reads many more formats than the host ever sends; the rarer decoders are not worth the
// exposure to outside data.
bool IsPngOrJpeg(std::span<const std::uint8_t> data) {
    static constexpr std::array<std::uint8_t, 8> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::array<std::uint8_t, 3> jpeg{0xFF, 0xD8, 0xFF};
    return StartsWith(data, png) || StartsWith(data, jpeg);
}

}  // namespace

std::optional<Image> DecodeImage(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > kMaxImageBytes || !IsPngOrJpeg(data)) return std::nullopt;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
    // Fits an int because the size was limited to 16 MiB above.
    const int length = static_cast<int>(data.size());

    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return std::nullopt;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return std::nullopt;

    // The final 4 forces RGBA output whatever the file holds. The smart pointer frees stb's buffer
    // on every way out.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) return std::nullopt;

    Image image;
    image.width = width;
    image.height = height;
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    image.rgba.assign(pixels.get(), pixels.get() + size);
    return image;
}

}  // namespace engine
