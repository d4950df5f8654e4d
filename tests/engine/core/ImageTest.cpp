#include "engine/core/Image.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <array>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// 2 x 2: red, green / blue, half-transparent white.
constexpr std::array<std::uint8_t, 16> kPixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};

Bytes Png(int width = 2, int height = 2, const std::uint8_t* pixels = kPixels.data()) {
    Bytes out;
    stbi_write_png_to_func(&Append, &out, width, height, 4, pixels, width * 4);
    return out;
}

Bytes Jpeg() {
    Bytes out;
    stbi_write_jpg_to_func(&Append, &out, 2, 2, 4, kPixels.data(), 95);
    return out;
}

// A PNG signature and header chunk claiming `width` x `height`, with no pixel data behind it.
Bytes PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = Png();
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(16, width);  // IHDR data starts after signature (8), length (4) and type (4)
    put(20, height);
    png.resize(33);  // signature + IHDR chunk; stb checks no CRC
    return png;
}

TEST(DecodeImage, DecodesPngToRgba) {
    auto image = engine::DecodeImage(Png());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->rgba, Bytes(kPixels.begin(), kPixels.end()));
}

TEST(DecodeImage, DecodesJpegToRgba) {
    auto image = engine::DecodeImage(Jpeg());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->rgba.size(), 16u);
    EXPECT_EQ(image->rgba[3], 255);  // no alpha in JPEG
    EXPECT_GT(image->rgba[0], 128);  // the red corner stays reddish
}

TEST(DecodeImage, RefusesWhatIsNotAWholePngOrJpeg) {
    Bytes png = Png();
    Bytes cut(png.begin(), png.begin() + png.size() / 2);
    // stb would read this bitmap; the host never sends one.
    Bytes bmp{'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    bmp.resize(0x3A, 0);
    for (const Bytes& data : {Bytes{}, Bytes{'n', 'o', 't'}, cut, bmp}) EXPECT_FALSE(engine::DecodeImage(data));
}

TEST(DecodeImage, RefusesOversizeBeforeDecodingPixels) {
    // Refused on the header alone: nothing follows it that could fail later.
    EXPECT_FALSE(engine::DecodeImage(PngHeaderClaiming(5000, 5000)));

    // Whole, valid pictures one pixel past the limit in either direction.
    std::vector<std::uint8_t> line((engine::kMaxImageSide + 1) * 4, 200);
    EXPECT_FALSE(engine::DecodeImage(Png(engine::kMaxImageSide + 1, 1, line.data())));
    EXPECT_FALSE(engine::DecodeImage(Png(1, engine::kMaxImageSide + 1, line.data())));
    auto edge = engine::DecodeImage(Png(engine::kMaxImageSide, 1, line.data()));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->width, engine::kMaxImageSide);

    // The byte limit holds even for data that is a whole picture followed by padding.
    Bytes huge = Png();
    huge.resize(engine::kMaxImageBytes + 1, 0);
    EXPECT_FALSE(engine::DecodeImage(huge));
}

}  // namespace
