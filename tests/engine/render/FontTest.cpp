#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

using namespace engine;

namespace {

TEST(Utf8Test, DecodesValidTextAndReplacesEveryMalformedSequence) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Siren", U"Siren"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", U"\u4E2D\u6587"},
        {"\xF0\x9F\x9A\x91", U"\U0001F691"},
        {"a\xE4\xB8", U"a\uFFFD"},              // cut off at the end
        {"\xE4\xB8" "b", U"\uFFFD" "b"},          // cut off before an ASCII byte, which survives
        {"\xC0\xAF", U"\uFFFD"},                 // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},             // a surrogate
        {"\x80x", U"\uFFFDx"},                   // a stray continuation byte
        {"\xF4\x90\x80\x80", U"\uFFFD"},         // beyond U+10FFFF
        {"", U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
    }
}

// The faces the game really uses: the built subset first, the system CJK font behind it.
class GameFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (font.faceCount() == 0) GTEST_SKIP() << "no font on this machine";
    }
    Font font;
};

TEST_F(GameFontTest, FindsLatinAndChineseGlyphsAndMeasuresThem) {
    EXPECT_EQ(font.FaceFor('A'), 0);
    EXPECT_GE(font.FaceFor(U'\u4E2D'), 0);  // 中, in the game's own texts
    Vec2 a = font.Measure("A", 40), ab = font.Measure("AB", 40), abab = font.Measure("ABAB", 40);
    EXPECT_GT(a.x, 10);
    EXPECT_GT(ab.x, a.x);
    EXPECT_NEAR(abab.x, 2 * ab.x, 2);
    EXPECT_NEAR(a.y, font.LineHeight(40), 1e-3f);
    // Twice the size, twice the width.
    EXPECT_NEAR(font.Measure("Siren", 80).x, 2 * font.Measure("Siren", 40).x, 1);
    Vec2 chinese = font.Measure("\xE4\xB8\xAD", 40);
    EXPECT_NEAR(chinese.x, 40, 2);  // CJK characters are one em wide
}

TEST_F(GameFontTest, CharactersTheSubsetLacksComeFromTheSystemFontOrABox) {
    if (font.faceCount() < 2) GTEST_SKIP() << "no subset and system font pair here";
    EXPECT_EQ(font.FaceFor(U'\u9F98'), 1);  // 龘: in no game text, only in the full font
    auto withFallback = font.Layout("\xE9\xBE\x98", {200, 100}, {40}, true);
    ASSERT_EQ(withFallback.glyphs.size(), 1u);
    EXPECT_FALSE(withFallback.glyphs[0].box);

    EXPECT_EQ(font.FaceFor(U'\uE000'), -1);  // private use: nobody has it
    auto boxed = font.Layout("\xEE\x80\x80", {200, 100}, {40}, true);
    ASSERT_EQ(boxed.glyphs.size(), 1u);
    EXPECT_TRUE(boxed.glyphs[0].box);
    EXPECT_GT(boxed.glyphs[0].uv.width, 0);
}

TEST(FontTest, WithoutAnyFontEveryCharacterIsABoxAndLayoutStillWorks) {
    LogCapture log;
    Font font(std::vector<FontSource>{{"/nonexistent/font.ttf", 0}});
    EXPECT_EQ(font.faceCount(), 0);
    EXPECT_TRUE(log.Contains("font"));
    auto layout = font.Layout("ab c", {500, 100}, {20}, true);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_TRUE(std::all_of(layout.glyphs.begin(), layout.glyphs.end(), [](auto& g) { return g.box; }));
    EXPECT_NEAR(layout.size.x, 4 * 12.0f, 1e-3f);  // four advances of 0.6 em
}

TEST_F(GameFontTest, WrapsAtSpacesBetweenChineseCharactersAndAtNewlines) {
    float word = font.Measure("aaaa", 30).x;
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"aaaa aaaa aaaa", word * 1.5f, 3},
        {"aaaa aaaa aaaa", word * 2.5f, 2},
        {"aaaa aaaa aaaa", 0, 1},                                        // no width: no wrapping
        {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 65, 2},      // 中中中中 at two per line
        {"aaaaaaaaaaaaaaaa", word * 1.2f, 4},                            // one long word is cut
        {"a\nb\n\nc", 1000, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Vec2 size = font.Measure(c.text, 30, c.width);
        EXPECT_NEAR(size.y, c.lines * font.LineHeight(30), 1e-2f);
        if (c.width > 0) {
            EXPECT_LE(size.x, c.width + 0.01f);
        }
    }
}

TEST_F(GameFontTest, AlignsLinesInsideTheBox) {
    const Vec2 box{400, 200};
    auto extent = [&](TextAnchor anchor) {
        auto layout = font.Layout("Hi", box, {32, anchor}, false);
        Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (auto& g : layout.glyphs) {
            r.x = std::min(r.x, g.quad.x), r.y = std::min(r.y, g.quad.y);
            r.width = std::max(r.width, g.quad.x + g.quad.width), r.height = std::max(r.height, g.quad.y + g.quad.height);
        }
        return r;  // min x, min y, max x, max y
    };
    Rect upperLeft = extent(TextAnchor::UpperLeft), middle = extent(TextAnchor::MiddleCenter),
         lowerRight = extent(TextAnchor::LowerRight);
    EXPECT_LT(upperLeft.x, 10);
    EXPECT_GT(upperLeft.height, box.y - font.LineHeight(32));
    EXPECT_LE(upperLeft.height, box.y);
    EXPECT_NEAR((middle.x + middle.width) / 2, box.x / 2, 4);
    EXPECT_NEAR((middle.y + middle.height) / 2, box.y / 2, 8);
    EXPECT_GT(lowerRight.width, box.x - 10);
    EXPECT_LE(lowerRight.width, box.x + 1);
    EXPECT_GE(lowerRight.y, 0);
    EXPECT_LT(lowerRight.y, font.LineHeight(32));
}

bool HasInk(GlyphAtlas& atlas, const Rect& uv) {
    for (int y = static_cast<int>(uv.y); y < static_cast<int>(uv.y + uv.height); ++y)
        for (int x = static_cast<int>(uv.x); x < static_cast<int>(uv.x + uv.width); ++x)
            if (atlas.pixels()[static_cast<size_t>(y) * GlyphAtlas::kSize + x] > 128) return true;
    return false;
}

// `count` consecutive characters of the basic CJK block, as UTF-8.
std::string CjkRun(char32_t first, int count) {
    std::string out;
    for (char32_t c = first; c < first + count; ++c)
        out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    return out;
}

TEST_F(GameFontTest, RasterisedGlyphsPointAtInkEvenWhenTheAtlasFillsUpMidText) {
    auto first = font.Layout("Siren \xE4\xB8\xAD", {400, 100}, {24}, true);
    ASSERT_EQ(first.glyphs.size(), 6u);
    for (auto& g : first.glyphs) EXPECT_TRUE(HasInk(font.atlas(), g.uv)) << static_cast<int>(g.codepoint);

    // Big glyphs fill the atlas after a few dozen; the text that overflows it must come out whole.
    std::string many = CjkRun(0x4E00, 60), more = CjkRun(0x4F00, 30);
    int generation = font.atlas().generation();
    font.Layout(many, {10000, 200}, {128, TextAnchor::UpperLeft, 1, false}, true);
    auto last = font.Layout(more, {10000, 200}, {128, TextAnchor::UpperLeft, 1, false}, true);
    EXPECT_GT(font.atlas().generation(), generation);
    EXPECT_EQ(last.atlasGeneration, font.atlas().generation());
    ASSERT_FALSE(last.glyphs.empty());
    for (auto& g : last.glyphs) EXPECT_TRUE(HasInk(font.atlas(), g.uv)) << static_cast<int>(g.codepoint);
}

// Glyphs are filed as they are first met, in any order and at several sizes: each text must find
// its own glyph again, not a neighbour's, and the same glyph twice.
TEST_F(GameFontTest, EveryGlyphIsFoundAgainWhateverOrderItWasFirstMetIn) {
    const std::string forwards = "0123456789 km/h sec", backwards(forwards.rbegin(), forwards.rend());
    auto first = font.Layout(backwards, {2000, 100}, {36}, true);
    font.Layout(forwards, {2000, 100}, {20}, true);
    auto again = font.Layout(forwards, {2000, 100}, {36}, true);
    ASSERT_EQ(first.glyphs.size(), again.glyphs.size());
    for (const auto& g : again.glyphs) {
        auto same = std::find_if(first.glyphs.begin(), first.glyphs.end(),
                                 [&](const PlacedGlyph& f) { return f.codepoint == g.codepoint; });
        ASSERT_NE(same, first.glyphs.end()) << static_cast<int>(g.codepoint);
        EXPECT_EQ(same->uv.x, g.uv.x) << static_cast<int>(g.codepoint);
        EXPECT_EQ(same->uv.y, g.uv.y) << static_cast<int>(g.codepoint);
        EXPECT_EQ(same->quad.width, g.quad.width) << static_cast<int>(g.codepoint);
    }
    // Distinct glyphs sit in distinct places of the atlas.
    for (size_t i = 0; i < again.glyphs.size(); ++i)
        for (size_t j = i + 1; j < again.glyphs.size(); ++j)
            if (again.glyphs[i].codepoint != again.glyphs[j].codepoint)
                EXPECT_FALSE(again.glyphs[i].uv.x == again.glyphs[j].uv.x && again.glyphs[i].uv.y == again.glyphs[j].uv.y);
}

// Bold widens a vertical stem by about a 22nd of the size but leaves the advance alone, so the
// text takes the room its regular form takes.
TEST_F(GameFontTest, BoldWidensStrokesButNotTheText) {
    TextStyle regular{44}, bold{44};
    bold.bold = true;
    auto plain = font.Layout("I", {200, 100}, regular, true);
    auto thick = font.Layout("I", {200, 100}, bold, true);
    ASSERT_EQ(plain.glyphs.size(), 1u);
    ASSERT_EQ(thick.glyphs.size(), 1u);
    EXPECT_EQ(thick.size, plain.size);
    auto stem = [&](const Rect& uv) {
        int y = static_cast<int>(uv.y + uv.height / 2), columns = 0;
        for (int x = static_cast<int>(uv.x); x < static_cast<int>(uv.x + uv.width); ++x)
            columns += font.atlas().pixels()[static_cast<size_t>(y) * GlyphAtlas::kSize + x] > 128;
        return columns;
    };
    EXPECT_EQ(stem(thick.glyphs[0].uv), stem(plain.glyphs[0].uv) + 2);
    EXPECT_EQ(font.Layout("I", {200, 100}, bold, false).glyphs[0].quad.width, thick.glyphs[0].quad.width)
        << "measuring knows the bold width";
}

}  // namespace
