/*
 * Checks Base64 in both directions: text that decodes, text that must be refused, and bytes that
 * come back unchanged after encoding. A refused decode tests as false, so success is asserted
 * before the result is dereferenced.
 */
#include "engine/core/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Base64, DecodesStandardPaddedText) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"", ""}, Case{"Zg==", "f"}, Case{"Zm8=", "fo"}, Case{"Zm9v", "foo"},
                          Case{"Zm9vYmFy", "foobar"}, Case{"Zm9v\r\nYmE=", "fooba"}, Case{" Zm 9v ", "foo"}}) {
        auto decoded = engine::DecodeBase64(c.in);
        ASSERT_TRUE(decoded) << c.in;
        EXPECT_EQ(Text(*decoded), c.out) << c.in;
    }
}

TEST(Base64, RefusesMalformedText) {
    for (const char* in : {"Zg", "Zm9", "Zg=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!", "Zm-v", "Zg=a", "Zm9vY"}) {
        EXPECT_FALSE(engine::DecodeBase64(in)) << in;
    }
}

TEST(Base64, EncodeRoundTripsEveryByte) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    // Lengths 0 to 3 cover each remainder of the three-byte groups, and 256 brings in every byte
    // value.
    for (std::size_t length : {0u, 1u, 2u, 3u, 256u}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + length);
        std::string encoded = engine::EncodeBase64(part);
        EXPECT_EQ(encoded.size() % 4, 0u);
        EXPECT_EQ(engine::DecodeBase64(encoded), part) << length;
    }
    // The bits split into 62, 63 and 60, which reaches both symbols of the standard alphabet, `+`
    // and `/`, and one pad.
    EXPECT_EQ(engine::EncodeBase64(std::vector<std::uint8_t>{0xFB, 0xFF}), "+/8=");
}

}  // namespace
