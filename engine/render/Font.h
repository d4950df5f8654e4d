#pragma once
// The game's text: glyphs from the font subset built with the game (ASCII and every character
// its content uses), then from a full system CJK font for characters the subset lacks (texts
// from the host can hold anything), then an empty box. Glyphs are rasterised on demand into one
// coverage atlas that the renderer uploads; measuring and layout work without any GPU.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/Text.h"
#include "engine/core/Math.h"

namespace engine {

// Code points of a UTF-8 text; malformed or truncated sequences read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// The same into `out`, reusing its room.
void DecodeUtf8(std::string_view text, std::u32string& out);

struct FontSource {
    std::filesystem::path file;
    int faceIndex = 0;
};

// Where the game looks: the font subset of the content folder, then the system CJK font (or whatever CJK font
// fc-list reports). Files that do not exist are left out.
std::vector<FontSource> DefaultFontSources();

// One-channel coverage pixels, rows bottom to top (as GL textures read them). Glyphs are packed
// on shelves; when the atlas is full it is cleared and `generation` changes, so a renderer
// re-lays out what it draws.
class GlyphAtlas {
public:
    static constexpr int kSize = 1024;
    struct Slot {
        int x = 0, y = 0, width = 0, height = 0;
    };

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    int generation() const { return generation_; }
    // Rows changed since the last MarkUploaded (empty when dirtyEnd <= dirtyBegin).
    int dirtyBegin() const { return dirtyBegin_; }
    int dirtyEnd() const { return dirtyEnd_; }
    void MarkUploaded() { dirtyBegin_ = kSize, dirtyEnd_ = 0; }

    // Copies a bitmap given top row first; nullopt when there is no room left.
    std::optional<Slot> Add(int width, int height, const std::uint8_t* topDown, int stride);
    void Clear();

private:
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(kSize * kSize, 0);
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int generation_ = 0;
    int dirtyBegin_ = 0, dirtyEnd_ = kSize;
};

// A glyph placed by a layout, in pixels relative to the lower-left corner of the text's
// rectangle (y up). `uv` is in atlas pixels (x, y lower-left, width, height); empty for glyphs
// that draw nothing (spaces) or when the layout was made without rasterising.
struct PlacedGlyph {
    char32_t codepoint = 0;
    Rect quad;
    Rect uv;
    bool box = false;  // no font has it: drawn as a hollow box
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Vec2 size;  // width of the longest line, height of all lines
    int lineCount = 0;
    int atlasGeneration = 0;
};

struct TextStyle {
    float pixelSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;
    // Strokes thickened towards the right by about a 22nd of the size; advances stay as they
    // are, so a text takes the same room either way.
    bool bold = false;
};

class Font {
public:
    // The default sources, opened on first use.
    Font();
    explicit Font(std::vector<FontSource> sources);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Faces that opened, in the order they are asked for glyphs.
    int faceCount();
    // The first face that has a glyph for the code point, or -1 (drawn as a box).
    int FaceFor(char32_t codepoint);
    float LineHeight(float pixelSize);

    // Lays the text out in a box of `box` pixels (wrapping at its width when style.wrap).
    // With `rasterise` every visible glyph is put into the atlas and gets its uv.
    TextLayout Layout(std::string_view utf8, Vec2 box, const TextStyle& style, bool rasterise);
    // The same into `out`, reusing the room of its glyph list.
    void Layout(std::string_view utf8, Vec2 box, const TextStyle& style, bool rasterise, TextLayout& out);
    // The size the text takes; maxWidth <= 0 means no wrapping.
    Vec2 Measure(std::string_view utf8, float pixelSize, float maxWidth = 0, float lineSpacing = 1);

    GlyphAtlas& atlas() { return atlas_; }

private:
    struct Face;
    struct GlyphKey {
        int face;
        int glyph;
        int pixels;
        bool bold;
        auto operator<=>(const GlyphKey&) const = default;
    };
    struct CachedGlyph {
        Rect uv;
        Vec2 offset;  // bitmap lower-left relative to the pen on the baseline
    };
    // Sorted pairs with their room made up front: a glyph or a character first met in the middle
    // of a run (the speed's next digit at a new size) is filed without asking the heap.
    template <class K, class V>
    class FlatCache {
    public:
        explicit FlatCache(std::size_t room) { entries_.reserve(room); }
        const V* Find(const K& key) const {
            auto it = LowerBound(key);
            return it != entries_.end() && it->first == key ? &it->second : nullptr;
        }
        const V* Insert(const K& key, const V& value) { return &entries_.insert(LowerBound(key), {key, value})->second; }
        void Clear() { entries_.clear(); }

    private:
        typename std::vector<std::pair<K, V>>::const_iterator LowerBound(const K& key) const {
            return std::lower_bound(entries_.begin(), entries_.end(), key,
                                    [](const std::pair<K, V>& entry, const K& k) { return entry.first < k; });
        }
        std::vector<std::pair<K, V>> entries_;
    };

    void Open();
    void KeepGlyphRoom();
    const CachedGlyph* Rasterise(int face, int glyph, int pixels, bool bold);
    void LayoutOnce(const std::u32string& text, Vec2 box, const TextStyle& style, bool rasterise, TextLayout& out);

    std::vector<FontSource> sources_;
    bool opened_ = false;
    std::vector<std::unique_ptr<Face>> faces_;
    FlatCache<char32_t, int> faceOf_{512};
    FlatCache<GlyphKey, CachedGlyph> glyphs_{1024};
    std::vector<std::uint8_t> bitmap_, emboldened_;  // a glyph's pixels on their way to the atlas
    GlyphAtlas atlas_;
    // A text's characters, glyphs and lines while it is laid out, in room kept from text to
    // text: a clock that changes every second is laid out again each time.
    struct LayoutItem;
    struct LayoutLine;
    std::u32string scratchText_;
    std::vector<LayoutItem> items_;
    std::vector<LayoutLine> lines_;
};

}  // namespace engine
