/*
 * Turns UTF-8 text into positioned glyph quads backed by one shared coverage atlas. A layout
 * decodes the text, finds a face for each character, breaks lines and places the quads,
 * rasterising glyphs into the atlas the first time they are needed. A full atlas is cleared as a
 * whole and its generation goes up, which makes earlier texture rectangles stale. Faces are opened
 * on first use unless a source list was given. The working buffers belong to the Font and are
 * reused, so two layouts on one Font must not overlap.
 */
#include "engine/render/Font.h"

#include <fcntl.h>
#include <stb/stb_truetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    DecodeUtf8(text, out);
    return out;
}

// Malformed input never fails: each bad sequence becomes U+FFFD and decoding goes on. The byte
// count is enough room, since every code point uses up at least one byte.
void DecodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        unsigned char c = byte(i);
        // The lead byte tells how many bytes follow. 0xE4 >> 4 is 0xE, so two more are expected; a
        // stray continuation byte such as 0x80 fits no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The lead byte's payload bits come first and each following byte adds six. E4 B8 AD goes
        // 0x4, 0x138, 0x4E2D.
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        size_t k = 1;
        for (; k <= static_cast<size_t>(extra); ++k) {
            if (i + k >= n || (byte(i + k) & 0xC0) != 0x80) break;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if (k <= static_cast<size_t>(extra)) {  // truncated: resume at the byte that broke it
            out.push_back(0xFFFD);
            i += k;
            continue;
        }
        // The smallest value each length may encode. C0 80 decodes to 0, below 0x80, so this
        // overlong form is replaced, as are surrogates and values past 0x10FFFF.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        bool bad = cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(bad ? 0xFFFD : cp);
        i += k;
    }
}

namespace {

void AddIfPresent(std::vector<FontSource>& out, const std::filesystem::path& file, int face) {
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) out.push_back({file, face});
}

// Any font with Chinese glyphs, for systems without the Noto collection at its Debian path.
std::optional<FontSource> AskFontconfigForCjk() {
    // Each output line is a file and a face index joined by a bar. The loop stops at the first
    // entry whose file exists, and without fc-list there are simply no lines to read.
    FILE* pipe = popen("fc-list -f '%{file}|%{index}\\n' :lang=zh-cn 2>/dev/null", "r");
    if (!pipe) return std::nullopt;
    std::optional<FontSource> found;
    char line[4096];
    while (!found && fgets(line, sizeof line, pipe)) {
        std::string entry(line);
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
        // Searching from the end keeps a bar inside the path from being taken for the separator.
        auto bar = entry.rfind('|');
        if (bar == std::string::npos) continue;
        std::filesystem::path file = entry.substr(0, bar);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        found = FontSource{file, std::atoi(entry.c_str() + bar + 1)};
    }
    pclose(pipe);
    return found;
}

// Leaves out surrogates and the private use area in the middle of the range. Characters above
// U+FFFF do not count, so they offer no line break of their own.
bool IsCjk(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF && !(c >= 0xD800 && c <= 0xF8FF); }

}  // namespace

// Order is preference, because FaceFor takes the first face that has the character. The outside
// fc-list process is started only when the fixed path yields nothing.
std::vector<FontSource> DefaultFontSources() {
    std::vector<FontSource> out;
    if (auto subset = ContentRoot::Installed().Find("Fonts/Siren.ttf"); !subset.empty()) out.push_back({subset, 0});
    size_t before = out.size();
    AddIfPresent(out, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2);
    if (out.size() == before)
        if (auto cjk = AskFontconfigForCjk()) out.push_back(*cjk);
    return out;
}

// ---- atlas -----------------------------------------------------------------------------------

std::optional<GlyphAtlas::Slot> GlyphAtlas::Add(int width, int height, const std::uint8_t* topDown, int stride) {
    // Packs glyphs left to right on shelves, with a pixel kept free around each so that filtering
    // does not pick up a neighbour. The 2 is the border on both sides; a glyph that fails here
    // would not fit an empty atlas either.
    if (width <= 0 || height <= 0 || width + 2 > kSize || height + 2 > kSize) return std::nullopt;
    // A new shelf starts below the tallest glyph of the last one. Space left on an earlier shelf
    // is not used again.
    if (shelfX_ + width + 1 > kSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + 1 > kSize) return std::nullopt;
    Slot slot{shelfX_, shelfY_, width, height};
    for (int row = 0; row < height; ++row) {
        // Rows are flipped so the atlas runs bottom-up: with a height of 3, source row 2 lands on
        // the slot's first row.
        const std::uint8_t* src = topDown + static_cast<size_t>(height - 1 - row) * stride;
        std::copy(src, src + width, pixels_.begin() + static_cast<size_t>(slot.y + row) * kSize + slot.x);
    }
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height);
    // The half-open range of changed rows only widens here, covering all glyphs added since it was
    // last reset.
    dirtyBegin_ = std::min(dirtyBegin_, slot.y);
    dirtyEnd_ = std::max(dirtyEnd_, slot.y + height);
    return slot;
}

// Every slot handed out before is void from here on, which the new generation tells holders of old
// layouts. All rows become dirty because all were zeroed.
void GlyphAtlas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    ++generation_;
    dirtyBegin_ = 0;
    dirtyEnd_ = kSize;
}

// ---- font ------------------------------------------------------------------------------------

struct Font::Face {
    // The file is mapped, not read: the system CJK collection is some 20 MB, of which a run
    // touches only the tables and the few glyphs its texts ask for.
    const unsigned char* bytes = nullptr;
    // The mapped length, which munmap needs again.
    size_t size = 0;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Font units to pixels by em size: a font with 1000 units to the em at 20 pixels gives 0.02.
    float Scale(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&info, pixels); }

    Face() = default;
    // A copy would unmap the same memory twice. The font info also points into the mapping, so the
    // Face must live as long as its info is used.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (bytes) munmap(const_cast<unsigned char*>(bytes), size);
    }
    // False when the file cannot be opened, is empty or cannot be mapped.
    bool Map(const std::filesystem::path& file) {
        int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat status {};
        void* mapped = MAP_FAILED;
        if (fstat(fd, &status) == 0 && status.st_size > 0)
            mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // The mapping stays valid after the descriptor is closed.
        close(fd);
        if (mapped == MAP_FAILED) return false;
        bytes = static_cast<const unsigned char*>(mapped);
        size = static_cast<size_t>(status.st_size);
        return true;
    }
};

// One character on its way to a line. A face of -1 means no font has it; the advance is in pixels
// and already includes kerning towards the next character.
struct Font::LayoutItem {
    char32_t cp;
    int face;
    int glyph;
    float advance;
    bool space, newline, cjk;
};

// A half-open range of items. The width leaves out trailing spaces, though the range may still
// contain them.
struct Font::LayoutLine {
    size_t begin, end;
    float width;
};

// Opens nothing yet: the default sources are looked up by the first faceCount call.
Font::Font() { KeepGlyphRoom(); }
// An explicit list, even an empty one, replaces the defaults.
Font::Font(std::vector<FontSource> sources) : sources_(std::move(sources)) {
    KeepGlyphRoom();
    Open();
}
Font::~Font() = default;

void Font::Open() {
    if (opened_) return;
    // Set before the work, so sources that failed are not tried and warned about again.
    opened_ = true;
    for (auto& source : sources_) {
        auto face = std::make_unique<Face>();
        int offset = face->Map(source.file) ? stbtt_GetFontOffsetForIndex(face->bytes, source.faceIndex) : -1;
        if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes, offset)) {
            Log::Warning("font " + source.file.string() + " (face " + std::to_string(source.faceIndex) +
                         ") could not be read");
            // An unreadable source is skipped, so an index into faces_ need not match the one in
            // sources_.
            continue;
        }
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        faces_.push_back(std::move(face));
    }
    if (faces_.empty()) Log::Warning("no font found: texts are drawn as boxes");
}

// Also the step that opens the fonts, so it has to run before faces_ is read.
int Font::faceCount() {
    if (!opened_) {
        sources_ = DefaultFontSources();
        Open();
    }
    return static_cast<int>(faces_.size());
}

int Font::FaceFor(char32_t codepoint) {
    faceCount();
    // Misses are remembered as -1 as well, which spares searching every face again for a character
    // none of them has.
    if (const int* known = faceOf_.Find(codepoint)) return *known;
    int found = -1;
    // Glyph index 0 is the font's "missing glyph", so only a non-zero index means the face has the
    // character.
    for (size_t i = 0; i < faces_.size() && found < 0; ++i)
        if (stbtt_FindGlyphIndex(&faces_[i]->info, static_cast<int>(codepoint)) != 0) found = static_cast<int>(i);
    faceOf_.Insert(codepoint, found);
    return found;
}

float Font::LineHeight(float pixelSize) {
    if (faceCount() == 0) return pixelSize * 1.2f;
    auto& f = *faces_.front();
    // The descent is negative, so subtracting it adds. Ascent 800, descent -200 and gap 0 at scale
    // 0.02 make 20 pixels.
    return (f.ascent - f.descent + f.lineGap) * f.Scale(pixelSize);
}

namespace {
// Glyphs above this size are drawn from a bitmap of this size, scaled: a title at full screen
// must not fill the atlas with one letter.
constexpr int kMaxRasterPixels = 128;

// Columns a bold glyph of this raster size gains.
int BoldExtra(int pixels) { return std::max(1, static_cast<int>(std::lround(pixels / 22.0f))); }

// Every pixel takes the strongest coverage of itself and the `extra` pixels to its left, so
// strokes grow to the right in one bitmap and a fading bold text fades like any other.
void Embolden(const std::vector<std::uint8_t>& bitmap, int width, int height, int extra, std::vector<std::uint8_t>& bold) {
    // The result is wider by `extra`, so the last column has room to grow. With an extra of 1, the
    // row 0 255 0 becomes 0 255 255 0.
    int out = width + extra;
    bold.assign(static_cast<size_t>(out) * height, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.data() + static_cast<size_t>(y) * width;
        std::uint8_t* to = bold.data() + static_cast<size_t>(y) * out;
        for (int x = 0; x < out; ++x)
            for (int from = std::max(0, x - extra); from <= std::min(x, width - 1); ++from) to[x] = std::max(to[x], row[from]);
    }
}
}  // namespace

void Font::KeepGlyphRoom() {
    // The largest glyph drawn, bold: a new one in the middle of a run then needs no heap.
    const size_t largest = static_cast<size_t>(kMaxRasterPixels + BoldExtra(kMaxRasterPixels)) * kMaxRasterPixels * 2;
    // 128 + 6 columns by 128 rows, doubled, is 34304 bytes. A glyph with a still larger box works
    // too; the vector then grows.
    bitmap_.reserve(largest);
    emboldened_.reserve(largest);
}

// Returns the cached glyph or draws it into the atlas first. A later call may clear the cache, so
// use the pointer before asking for another glyph. Null means the bitmap does not fit even an
// empty atlas.
const Font::CachedGlyph* Font::Rasterise(int face, int glyph, int pixels, bool bold) {
    GlyphKey key{face, glyph, pixels, bold};
    if (const CachedGlyph* known = glyphs_.Find(key)) return known;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<std::uint8_t>& bitmap = bitmap_;
    const std::vector<std::uint8_t>* coverage = &bitmap_;
    if (face >= 0) {
        auto& info = faces_[face]->info;
        float scale = faces_[face]->Scale(static_cast<float>(pixels));
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        // A glyph without an outline has an empty box, hence an empty bitmap, and nothing is
        // drawn.
        bitmap.assign(static_cast<size_t>(std::max(0, x1 - x0)) * std::max(0, y1 - y0), 0);
        if (!bitmap.empty()) stbtt_MakeGlyphBitmap(&info, bitmap.data(), x1 - x0, y1 - y0, x1 - x0, scale, scale, glyph);
    } else {
        // The hollow box for characters no font has.
        int w = std::max(3, static_cast<int>(pixels * 0.44f)), h = std::max(4, static_cast<int>(pixels * 0.7f));
        int line = std::max(1, pixels / 14);
        // Same convention as stb's boxes: y runs down from the baseline, so the box stands on it
        // with its top at -h.
        x0 = static_cast<int>(pixels * 0.08f), x1 = x0 + w, y0 = -h, y1 = 0;
        bitmap.assign(static_cast<size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < line || y < line || x >= w - line || y >= h - line) bitmap[static_cast<size_t>(y) * w + x] = 255;
    }
    if (bold && x1 > x0 && y1 > y0) {
        int extra = BoldExtra(pixels);
        Embolden(bitmap, x1 - x0, y1 - y0, extra, emboldened_);
        coverage = &emboldened_;
        // Only the right edge moves, matching the way Embolden widens the strokes.
        x1 += extra;
    }
    // The offset is the quad's lower left corner from the pen, with y now running up: a descender
    // reaching 3 pixels below the baseline has y1 = 3 and an offset of -3.
    CachedGlyph cached{{}, {static_cast<float>(x0), static_cast<float>(-y1)}};
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        auto slot = atlas_.Add(w, h, coverage->data(), w);
        // Atlas and cache have to be emptied together, as each cached rectangle would otherwise
        // point at cleared pixels. Layout notices the new generation and places the text again.
        if (!slot) {
            atlas_.Clear();
            glyphs_.Clear();
            slot = atlas_.Add(w, h, coverage->data(), w);
            if (!slot) return nullptr;
        }
        // In atlas pixels, not in the 0 to 1 range; the width and height also size the quad.
        cached.uv = {static_cast<float>(slot->x), static_cast<float>(slot->y), static_cast<float>(w), static_cast<float>(h)};
    }
    // Glyphs with nothing to draw are cached too, with an empty rectangle.
    return glyphs_.Insert(key, cached);
}

TextLayout Font::Layout(std::string_view utf8, Vec2 box, const TextStyle& style, bool rasterise) {
    TextLayout layout;
    Layout(utf8, box, style, rasterise, layout);
    return layout;
}

void Font::Layout(std::string_view utf8, Vec2 box, const TextStyle& style, bool rasterise, TextLayout& out) {
    faceCount();
    DecodeUtf8(utf8, scratchText_);
    // Taken before the pass, so a clear during it shows as a difference afterwards.
    int generation = atlas_.generation();
    LayoutOnce(scratchText_, box, style, rasterise, out);
    // The atlas filled up half way: the glyphs placed before that point at cleared pixels.
    if (rasterise && atlas_.generation() != generation) LayoutOnce(scratchText_, box, style, rasterise, out);
}

Vec2 Font::Measure(std::string_view utf8, float pixelSize, float maxWidth, float lineSpacing) {
    // A width of zero or less turns wrapping off. The box height of 0 does not matter, since only
    // the size is used.
    TextStyle style{pixelSize, TextAnchor::UpperLeft, lineSpacing, maxWidth > 0};
    return Layout(utf8, {std::max(maxWidth, 0.0f), 0}, style, false).size;
}

void Font::LayoutOnce(const std::u32string& text, Vec2 box, const TextStyle& style, bool rasterise, TextLayout& layout) {
    using Item = LayoutItem;
    using Line = LayoutLine;
    float px = std::max(style.pixelSize, 0.0f);
    auto& items = items_;
    items.clear();
    items.reserve(text.size());
    for (char32_t cp : text) {
        if (cp == '\t') cp = ' ';
        // Control characters other than the newline vanish, so "\r\n" counts as one line break.
        if (cp == '\r' || (cp < 0x20 && cp != '\n')) continue;
        Item item{cp, -1, 0, 0, cp == ' ', cp == '\n', IsCjk(cp)};
        if (!item.newline) {
            item.face = FaceFor(cp);
            if (item.face >= 0) {
                auto& f = *faces_[item.face];
                item.glyph = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
                int advance = 0, bearing = 0;
                stbtt_GetGlyphHMetrics(&f.info, item.glyph, &advance, &bearing);
                item.advance = advance * f.Scale(px);
                // Kerning widens or narrows the previous character's advance. Glyph indices mean
                // nothing across faces, so both must share one; a newline has face -1 and never
                // takes part.
                if (!items.empty() && items.back().face == item.face)
                    items.back().advance += stbtt_GetGlyphKernAdvance(&f.info, items.back().glyph, item.glyph) * f.Scale(px);
            } else {
                // The hollow box ends at about 0.52 of the size (0.08 + 0.44), which leaves a
                // small gap before the next character.
                item.advance = px * 0.6f;
            }
        }
        items.push_back(item);
    }

    // Greedy line breaking: at spaces, around CJK characters, or anywhere when one word is wider
    // than the box.
    auto& lines = lines_;
    lines.clear();
    bool wrap = style.wrap && box.x > 0;
    // Trailing spaces do not count, so centred and right-aligned lines line up by their visible
    // ends.
    auto widthOf = [&](size_t b, size_t e) {
        while (e > b && items[e - 1].space) --e;
        float w = 0;
        for (size_t k = b; k < e; ++k) w += items[k].advance;
        return w;
    };
    size_t start = 0;
    constexpr size_t kNoBreak = static_cast<size_t>(-1);
    size_t breakAt = kNoBreak;
    float pen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.newline) {
            lines.push_back({start, i, widthOf(start, i)});
            start = i + 1, pen = 0, breakAt = kNoBreak;
            continue;
        }
        if (item.cjk && i > start) breakAt = i;
        // Spaces never cause a break and may hang over the edge. Asking for i > start keeps at
        // least one character on each line, so one wider than the box cannot loop forever.
        if (wrap && !item.space && i > start && pen + item.advance > box.x) {
            // With 10-pixel characters and a box of 50, "abc defg" overflows at "e". The
            // remembered break is 4, after the space, so the line is "abc" with width 30 and the
            // next starts at "d".
            size_t next = breakAt != kNoBreak && breakAt > start ? breakAt : i;
            lines.push_back({start, next, widthOf(start, next)});
            start = next;
            while (start < i && items[start].space) ++start;
            breakAt = kNoBreak;
            pen = 0;
            // Characters between the break and i have moved to the new line, so their advances are
            // summed again; in that example the pen restarts at 10, for "d".
            for (size_t k = start; k < i; ++k) pen += items[k].advance;
        }
        pen += item.advance;
        if (item.space || item.cjk) breakAt = i + 1;
    }
    // The last line is added even when empty, so empty text has one line and a final newline opens
    // another.
    lines.push_back({start, items.size(), widthOf(start, items.size())});

    layout.glyphs.clear();
    layout.glyphs.reserve(items.size());  // a new layout grows once, not glyph by glyph
    layout.size = {};
    layout.lineCount = static_cast<int>(lines.size());
    float lineHeight = LineHeight(px) * style.lineSpacing;
    float ascent = px * 0.9f, glyphHeight = px * 1.2f;
    if (!faces_.empty()) {
        auto& f = *faces_.front();
        ascent = f.ascent * f.Scale(px);
        glyphHeight = (f.ascent - f.descent) * f.Scale(px);
    }
    float total = lineHeight * static_cast<float>(lines.size());
    for (auto& line : lines) layout.size.x = std::max(layout.size.x, line.width);
    layout.size.y = total;

    // The anchors are numbered in rows of three: value 5 gives row 1 and column 2, centred
    // vertically and aligned right.
    int row = static_cast<int>(style.alignment) / 3, column = static_cast<int>(style.alignment) % 3;
    // The y axis runs up, so this is the top edge. A block of 40 centred in a box of 100 starts at
    // 70 and ends at 30.
    float blockTop = row == 0 ? box.y : row == 1 ? (box.y + total) / 2 : total;
    int rasterPx = std::clamp(static_cast<int>(std::lround(px)), 1, kMaxRasterPixels);
    // Scales the whole-pixel bitmap back to the wanted size: a text of 200 is rasterised at 128
    // and enlarged by 1.5625.
    float k = px / static_cast<float>(rasterPx);
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = column == 0 ? 0 : column == 1 ? (box.x - line.width) / 2 : box.x - line.width;
        // Spare line height is split above and below the glyphs. With a block top of 100, line
        // height 24, glyph height 20 and ascent 16, the first baseline is 100 - 2 - 16 = 82.
        float baseline = blockTop - static_cast<float>(l) * lineHeight - (lineHeight - glyphHeight) / 2 - ascent;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            if (!item.space && px > 0) {
                PlacedGlyph placed{item.cp, {}, {}, item.face < 0};
                const CachedGlyph* g = nullptr;
                if (rasterise) {
                    g = Rasterise(item.face, item.glyph, rasterPx, style.bold);
                } else {
                    // Measuring only: the box without the bitmap.
                    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                    // Has to follow the box arithmetic of Rasterise, bold columns included, or
                    // measured quads would differ from drawn ones.
                    if (item.face >= 0) {
                        float s = faces_[item.face]->Scale(static_cast<float>(rasterPx));
                        stbtt_GetGlyphBitmapBox(&faces_[item.face]->info, item.glyph, s, s, &x0, &y0, &x1, &y1);
                    } else {
                        x0 = static_cast<int>(rasterPx * 0.08f), x1 = x0 + std::max(3, static_cast<int>(rasterPx * 0.44f));
                        y0 = -std::max(4, static_cast<int>(rasterPx * 0.7f));
                    }
                    if (style.bold && x1 > x0 && y1 > y0) x1 += BoldExtra(rasterPx);
                    // Static because g still points at it after this block ends; thread_local
                    // gives each thread its own.
                    static thread_local CachedGlyph measured;
                    measured = {{0, 0, static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)},
                                {static_cast<float>(x0), static_cast<float>(-y1)}};
                    g = &measured;
                }
                if (g) {
                    placed.quad = {x + g->offset.x * k, baseline + g->offset.y * k, g->uv.width * k, g->uv.height * k};
                    if (rasterise) placed.uv = g->uv;
                    // Empty quads are dropped, yet the pen below still moves by their advance.
                    if (placed.quad.width > 0 && placed.quad.height > 0) layout.glyphs.push_back(placed);
                }
            }
            x += item.advance;
        }
    }
    // Lets the holder of a layout compare generations and lay the text out again once its uv
    // rectangles are stale.
    layout.atlasGeneration = atlas_.generation();
}

}  // namespace engine
