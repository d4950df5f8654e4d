#include "engine/render/UiPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GlShared.h"

namespace engine {
namespace {

// Every UI element of a frame goes into one vertex buffer, so what differs between elements
// (size, corner radius, fill) rides on the vertices instead of uniforms, and a run of elements
// that share a program, a picture and a clip is one draw.
const char* kUiVertex = R"(
in vec2 aPosition;
in vec2 aUv;
in vec2 aLocal;
in vec4 aColor;
in vec2 aSize;
in vec4 aShape;
uniform mat4 uProjection;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec2 vSize;
flat out vec4 vShape;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vSize = aSize;
    vShape = aShape;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// One program per mode and fill: MODE 0 flat colour, 1 picture, 2 text coverage, 3 procedurally
// rounded panel; FILL -1 none, else the fill method. The shape is (corner radius, fill amount,
// fill origin, clockwise).
const char* kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec2 vSize;
flat in vec4 vShape;
#if MODE == 1 || MODE == 2
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
const float TAU = 6.2831853;
#define uRadius vShape.x
#define uFillAmount vShape.y
#define uFillOrigin vShape.z
#define uFillClockwise vShape.w
float Sweep(vec2 centre, float startAngle, vec2 p, float full) {
    vec2 d = p - centre;
    float a = atan(d.y, d.x);
    float delta = uFillClockwise > 0.5 ? startAngle - a : a - startAngle;
    delta = mod(delta + 2.0 * TAU, TAU);
    return delta <= uFillAmount * full + 0.0001 ? 1.0 : 0.0;
}
float Fill(vec2 p) {
#if FILL == 0
    return (uFillOrigin == 0.0 ? p.x : 1.0 - p.x) <= uFillAmount ? 1.0 : 0.0;
#elif FILL == 1
    return (uFillOrigin == 0.0 ? p.y : 1.0 - p.y) <= uFillAmount ? 1.0 : 0.0;
#elif FILL == 2
    return Sweep(vec2(0.0), TAU / 4.0, p, TAU / 4.0);
#elif FILL == 3
    return Sweep(vec2(0.5, 0.0), TAU / 2.0, p, TAU / 2.0);
#elif FILL == 4
    float start = uFillOrigin == 1.0 ? 0.0 : uFillOrigin == 2.0 ? TAU / 4.0 : uFillOrigin == 3.0 ? TAU / 2.0 : -TAU / 4.0;
    return Sweep(vec2(0.5), start, p, TAU);
#else
    return 1.0;
#endif
}
void main() {
    vec4 colour = vColor;
#if MODE == 2
    colour.a *= texture(uTexture, vUv).r;
#else
#if MODE == 1
    colour *= texture(uTexture, vUv);
#endif
#if MODE == 3
    vec2 halfSize = vSize * 0.5;
    vec2 q = abs(vLocal - halfSize) - (halfSize - vec2(uRadius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
    colour.a *= clamp(0.5 - d, 0.0, 1.0);
    // A faint top light makes a flat panel read as a finished card.
    colour.rgb *= mix(0.93, 1.05, clamp(vLocal.y / max(vSize.y, 1.0), 0.0, 1.0));
#endif
#if FILL >= 0
    colour.a *= Fill(vLocal / max(vSize, vec2(1.0)));
#endif
#endif
    fragColor = colour;
}
)";

struct UiVertex {
    float x, y, u, v, lx, ly, r, g, b, a;
    float width, height;                      // the element's, in pixels
    float radius, fillAmount, fillOrigin, fillClockwise;
};

enum class UiMode { Flat = 0, Picture = 1, Text = 2, Rounded = 3 };

struct UiProgram {
    GLuint id = 0;
    GLint projection, texture;
};

// `fill` is the fill method, or -1 for none.
int UiKey(UiMode mode, int fill) { return static_cast<int>(mode) * 8 + fill + 1; }

UiProgram LinkUiProgram(int key) {
    std::string defines = "#define MODE " + std::to_string(key / 8) + "\n#define FILL " + std::to_string(key % 8 - 1) + "\n";
    UiProgram p;
    p.id = Link(defines, kUiVertex, kUiFragment, {"aPosition", "aUv", "aLocal", "aColor", "aSize", "aShape"});
    p.projection = glGetUniformLocation(p.id, "uProjection");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    return p;
}

// A layout kept while its text is drawn unchanged: laying a text out every frame was a sixth of
// the menu's main thread.
struct TextKey {
    std::string text;
    float width, height, pixels, lineSpacing;
    int alignment;
    bool bold, wrap;
};
struct TextKeyView {
    std::string_view text;
    float width, height, pixels, lineSpacing;
    int alignment;
    bool bold, wrap;
};
struct TextKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return std::tie(a.width, a.height, a.pixels, a.lineSpacing, a.alignment, a.bold, a.wrap) <
                   std::tie(b.width, b.height, b.pixels, b.lineSpacing, b.alignment, b.bold, b.wrap) ||
               (std::tie(a.width, a.height, a.pixels, a.lineSpacing, a.alignment, a.bold, a.wrap) ==
                    std::tie(b.width, b.height, b.pixels, b.lineSpacing, b.alignment, b.bold, b.wrap) &&
                std::string_view(a.text) < std::string_view(b.text));
    }
};
struct CachedText {
    TextLayout layout;
    long long lastFrame = 0;
};

}  // namespace

struct UiPass::Impl {
    Font& font;
    GlTextures& textures;
    const bool desktop = epoxy_is_desktop_gl();
    std::map<int, UiProgram> programs;
    GLuint vao = 0, vbo = 0;
    GLsizeiptr vboBytes = 0;
    GLuint atlasTexture = 0;
    std::map<TextKey, CachedText, TextKeyLess> texts;
    std::vector<std::map<TextKey, CachedText, TextKeyLess>::node_type> spareTexts;
    static constexpr size_t kSpareTexts = 16, kTextRoom = 32;
    long long frames = 0;

    // Kept between frames so a steady frame allocates nothing for them.
    // What one element draws in one program: its vertices among the pieces' own, and its place in
    // its run (runs chain their pieces in drawing order).
    struct Piece {
        GLint first;
        GLsizei count;
        Rect bounds;  // on screen, a little larger
        int next;
    };
    // A run of pieces drawn with one program, picture, blending and clip, in one draw.
    struct Batch {
        int program;
        GLuint texture;
        bool blend;
        bool clipped;
        Rect clip;
        Rect bounds;  // of all its pieces
        int head, tail;
        GLint first = 0;  // in vertices
        GLsizei count = 0;
    };
    std::vector<UiVertex> pieceVertices;  // in the elements' order
    std::vector<Piece> pieces;
    std::vector<Batch> batches;
    std::vector<UiVertex> vertices;  // in the runs' order, as uploaded
    // Whole pixels an element paints over with its colour alone, no blending: whatever earlier
    // elements would draw there is cut away before it costs anything.
    struct Cover {
        size_t element;
        float x0, y0, x1, y1;  // pixel edges
    };
    std::vector<Cover> covers;
    size_t element = 0;     // the one being laid out
    size_t firstDrawn = 0;  // after a backdrop that stands in for the clear colour
    std::optional<Color> underFirst;  // what is under the first, when only the clear colour is
    std::vector<UiVertex> whole;  // an element's quads before what covers them is cut away

    Impl(Font& f, GlTextures& t) : font(f), textures(t) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        auto attribute = [](GLuint index, int size, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offset));
        };
        attribute(0, 2, offsetof(UiVertex, x));
        attribute(1, 2, offsetof(UiVertex, u));
        attribute(2, 2, offsetof(UiVertex, lx));
        attribute(3, 4, offsetof(UiVertex, r));
        attribute(4, 2, offsetof(UiVertex, width));
        attribute(5, 4, offsetof(UiVertex, radius));
        glBindVertexArray(0);

        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        SetSampling(true);
        // The program every screen uses, so a bad driver fails here rather than mid-game.
        ProgramFor(UiKey(UiMode::Flat, -1));

        // Layouts made ahead for the first texts that change on a screen, before any layout
        // has gone stale to make room (the speed's first changes in a level).
        spareTexts.reserve(kSpareTexts);
        std::map<TextKey, CachedText, TextKeyLess> made;
        for (size_t i = 0; i < kSpareTexts; ++i) {
            auto node = made.extract(made.emplace(TextKey{std::string(kTextRoom, 'x'), 0, 0, 0, 0, static_cast<int>(i), false, false}, CachedText{}).first);
            node.key().text.clear();
            node.mapped().layout.glyphs.reserve(kTextRoom);
            spareTexts.push_back(std::move(node));
        }
    }

    ~Impl() {
        glDeleteTextures(1, &atlasTexture);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        for (auto& [key, program] : programs) glDeleteProgram(program.id);
    }

    const UiProgram& ProgramFor(int key) {
        auto it = programs.find(key);
        if (it == programs.end()) it = programs.emplace(key, LinkUiProgram(key)).first;
        return it->second;
    }

    void UploadAtlas() {
        GlyphAtlas& atlas = font.atlas();
        if (atlas.dirtyEnd() <= atlas.dirtyBegin()) return;
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int begin = atlas.dirtyBegin(), rows = atlas.dirtyEnd() - begin;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, GlyphAtlas::kSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels().data() + static_cast<size_t>(begin) * GlyphAtlas::kSize);
        atlas.MarkUploaded();
    }

    void DropUnused() {
        // Layouts not drawn for a while go to the spares, so the next new text (the clock's next
        // second) takes one over with its room instead of asking the heap.
        for (auto it = texts.begin(); it != texts.end();) {
            auto next = std::next(it);
            if (it->second.lastFrame < frames - 300) {
                // A few spares are enough for the texts that change while a screen is up.
                if (spareTexts.size() < kSpareTexts) spareTexts.push_back(texts.extract(it));
                else texts.erase(it);
            }
            it = next;
        }
    }

    // A quad of the element: `a`..`b` are fractions along its width and height; the colour runs
    // from `bottom` along b0 to `top` along b1.
    static void Quad(std::vector<UiVertex>& out, const UiDraw& d, const float shape[4], float a0, float b0, float a1,
                     float b1, float u0, float v0, float u1, float v1, Color bottom, Color top) {
        Vec2 o = d.corners[0], ex = d.corners[3] - d.corners[0], ey = d.corners[1] - d.corners[0];
        float w = d.width(), h = d.height();
        auto vertex = [&](float a, float b, float u, float v, const Color& c) {
            Vec2 p = o + ex * a + ey * b;
            out.push_back({p.x, p.y, u, v, a * w, b * h, c.r, c.g, c.b, c.a, w, h, shape[0], shape[1], shape[2], shape[3]});
        };
        vertex(a0, b0, u0, v0, bottom);
        vertex(a1, b0, u1, v0, bottom);
        vertex(a1, b1, u1, v1, top);
        vertex(a0, b0, u0, v0, bottom);
        vertex(a1, b1, u1, v1, top);
        vertex(a0, b1, u0, v1, top);
    }
    static void Quad(std::vector<UiVertex>& out, const UiDraw& d, const float shape[4], float a0, float b0, float a1,
                     float b1, float u0, float v0, float u1, float v1) {
        Quad(out, d, shape, a0, b0, a1, b1, u0, v0, u1, v1, d.color, d.color);
    }

    static bool NineSliced(const UiDraw& d) {
        const SpriteBorder& b = d.border;
        return d.picture && (d.imageType == ui::ImageType::Sliced || d.imageType == ui::ImageType::Tiled) &&
               (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0);
    }

    static bool AxisAligned(const UiDraw& d) {
        return d.corners[0].x == d.corners[1].x && d.corners[0].y == d.corners[3].y;
    }

    static void ImageVertices(const UiDraw& d, const float shape[4], std::vector<UiVertex>& out) {
        // Pictures are stored top row first, so v runs downwards.
        const Rect& r = d.uvRect;
        float u0 = r.x, u1 = r.x + r.width, v0 = 1 - r.y, v1 = 1 - (r.y + r.height);
        const SpriteBorder& b = d.border;
        if (!NineSliced(d)) {
            Quad(out, d, shape, 0, 0, 1, 1, u0, v0, u1, v1);
            return;
        }
        // Nine slices: corners keep their pixel size (in canvas units), edges and centre stretch.
        float w = std::max(d.width(), 1.0f), h = std::max(d.height(), 1.0f);
        float pw = static_cast<float>(d.picture->width), ph = static_cast<float>(d.picture->height);
        float fit = std::min({1.0f, w / std::max((b.left + b.right) * d.scale, 1.0f), h / std::max((b.top + b.bottom) * d.scale, 1.0f)});
        float xs[4] = {0, b.left * d.scale * fit / w, 1 - b.right * d.scale * fit / w, 1};
        float ys[4] = {0, b.bottom * d.scale * fit / h, 1 - b.top * d.scale * fit / h, 1};
        float us[4] = {0, b.left / pw, 1 - b.right / pw, 1};
        float vs[4] = {1, 1 - b.bottom / ph, b.top / ph, 0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Quad(out, d, shape, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
    }

    // What the UI pass needs to know of a picture, found once: whether it hides what is under it,
    // and whether it is a top-to-bottom gradient (each row one colour). A software rasteriser
    // spends twice as long on a filtered picture as on a plain fill, and the menu's full-screen
    // shade is such a picture: it is drawn as a few bands of vertex colours instead.
    struct PictureTraits {
        std::weak_ptr<const Image> source;
        bool opaque = true;
        bool gradient = true;
        // The rows the bands run between: between two of them the gradient's colours stay within
        // a step of the straight line (a band per row would cost more than the picture).
        std::vector<int> knots;
    };
    std::map<const Image*, PictureTraits> pictureTraits;
    static constexpr size_t kMaxGradientKnots = 64;
    static constexpr int kMaxGradientRows = 1024;  // finding the knots takes the square of the rows
    static constexpr int kGradientTolerance = 1;  // of 255

    // The first pixel of row `y`, rows past either end clamped as the sampler clamps them.
    static const std::uint8_t* Row(const Image& image, int y) {
        y = std::clamp(y, 0, image.height - 1);
        return image.rgba.data() + static_cast<size_t>(y) * image.width * 4;
    }

    // Whether every row from `from` to `to` lies within the tolerance of the line between them.
    static bool Straight(const Image& image, int from, int to) {
        const std::uint8_t *a = Row(image, from), *b = Row(image, to);
        for (int y = from + 1; y < to; ++y)
            for (int c = 0; c < 4; ++c) {
                int line = a[c] * (to - y) + b[c] * (y - from), span = to - from;
                if (std::abs(Row(image, y)[c] * span - line) > kGradientTolerance * span) return false;
            }
        return true;
    }

    const PictureTraits& Traits(const std::shared_ptr<const Image>& image) {
        auto it = pictureTraits.find(image.get());
        if (it != pictureTraits.end() && it->second.source.lock() == image) return it->second;
        PictureTraits t;
        t.source = image;
        const std::uint8_t* px = image->rgba.data();
        const int w = image->width, h = image->height;
        for (size_t i = 3; i < image->rgba.size() && t.opaque; i += 4) t.opaque = px[i] == 255;
        t.gradient = h <= kMaxGradientRows;
        for (int y = 0; y < h && t.gradient; ++y) {
            const std::uint8_t* first = px + static_cast<size_t>(y) * w * 4;
            for (int x = 1; x < w && t.gradient; ++x) t.gradient = std::equal(first, first + 4, first + x * 4);
        }
        // Each band as long as it stays straight.
        for (int from = 0; t.gradient;) {
            t.knots.push_back(from);
            if (from == h - 1) break;
            int to = from + 1;
            while (to + 1 < h && Straight(*image, from, to + 1)) ++to;
            from = to;
            t.gradient = t.knots.size() < kMaxGradientKnots;
        }
        if (!t.gradient) t.knots.clear();
        if (it != pictureTraits.end()) pictureTraits.erase(it);
        return pictureTraits.emplace(image.get(), std::move(t)).first->second;
    }

    static Color RowColour(const Image& image, int y, const Color& tint) {
        const std::uint8_t* p = Row(image, y);
        return {p[0] / 255.0f * tint.r, p[1] / 255.0f * tint.g, p[2] / 255.0f * tint.b, p[3] / 255.0f * tint.a};
    }

    // The banded gradient's colour at texture coordinate t (0 the top row's edge): as a filtering
    // sampler blends the rows, from one knot to the next.
    static Color GradientAt(const Image& image, const std::vector<int>& knots, float t, const Color& tint) {
        const float row = t * static_cast<float>(image.height) - 0.5f;
        if (row <= static_cast<float>(knots.front())) return RowColour(image, knots.front(), tint);
        for (size_t i = 1; i < knots.size(); ++i)
            if (row < static_cast<float>(knots[i]))
                return Color::Lerp(RowColour(image, knots[i - 1], tint), RowColour(image, knots[i], tint),
                                   (row - static_cast<float>(knots[i - 1])) / static_cast<float>(knots[i] - knots[i - 1]));
        return RowColour(image, knots.back(), tint);
    }

    static Color Over(Color c, Color under) {
        return {c.r * c.a + under.r * (1 - c.a), c.g * c.a + under.g * (1 - c.a), c.b * c.a + under.b * (1 - c.a), 1};
    }

    // A gradient picture as bands from knot to knot across the element. Over a known colour (the
    // clear colour, nothing drawn before it) the bands come already blended, to be drawn opaque;
    // the blend of a straight run is not straight, so such a band is cut finer, until the line
    // strays less than half a step of 255 from it.
    static void GradientVertices(const UiDraw& d, const PictureTraits& traits, const std::optional<Color>& under,
                                 std::vector<UiVertex>& out) {
        const Image& image = *d.picture;
        const float shape[4] = {};
        const float t0 = 1 - d.uvRect.y, t1 = 1 - (d.uvRect.y + d.uvRect.height);  // at b = 0 and 1
        float b = 0;
        Color colour = GradientAt(image, traits.knots, t0, d.color);
        auto band = [&](float next, Color nextColour) {
            if (next <= b) return;
            if (!under) {
                Quad(out, d, shape, 0, b, 1, next, 0, 0, 0, 0, colour, nextColour);
            } else {
                const float da = std::fabs(nextColour.a - colour.a);
                const float dc = std::max({std::fabs(nextColour.r - colour.r), std::fabs(nextColour.g - colour.g),
                                           std::fabs(nextColour.b - colour.b)});
                const int cuts = std::clamp(static_cast<int>(std::ceil(std::sqrt(dc * da * 127.5f))), 1, 16);
                for (int i = 0; i < cuts; ++i) {
                    const float f0 = static_cast<float>(i) / static_cast<float>(cuts), f1 = static_cast<float>(i + 1) / static_cast<float>(cuts);
                    Quad(out, d, shape, 0, b + (next - b) * f0, 1, i + 1 == cuts ? next : b + (next - b) * f1, 0, 0, 0, 0,
                         Over(Color::Lerp(colour, nextColour, f0), *under), Over(Color::Lerp(colour, nextColour, f1), *under));
                }
            }
            b = next, colour = nextColour;
        };
        if (t1 != t0) {
            auto knot = [&](int y) {
                float at = ((static_cast<float>(y) + 0.5f) / static_cast<float>(image.height) - t0) / (t1 - t0);
                if (at > 0 && at < 1) band(at, RowColour(image, y, d.color));
            };
            // b grows as t falls: the usual case, pictures being stored top row first.
            if (t1 < t0)
                for (auto y = traits.knots.rbegin(); y != traits.knots.rend(); ++y) knot(*y);
            else
                for (int y : traits.knots) knot(y);
        }
        band(1, GradientAt(image, traits.knots, t1, d.color));
    }

    // A text that changes often (the speed, the clock) leaves a layout behind at each change: the
    // one drawn longest ago, if neither in this frame nor the last, makes room for the new one,
    // so such a text goes round a few layouts instead of asking the heap at every change.
    void ReclaimStale() {
        auto oldest = texts.end();
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (it->second.lastFrame < frames - 1 && (oldest == texts.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest != texts.end()) spareTexts.push_back(texts.extract(oldest));
    }

    const TextLayout& LaidOut(const UiDraw& d) {
        TextKeyView key{d.text, d.width(), d.height(), d.fontPixels, d.lineSpacing, static_cast<int>(d.alignment), d.bold, d.wrap};
        auto it = texts.find(key);
        if (it == texts.end() || it->second.layout.atlasGeneration != font.atlas().generation()) {
            if (it == texts.end()) {
                if (spareTexts.empty()) ReclaimStale();
                if (spareTexts.empty()) {
                    it = texts.emplace(TextKey{d.text, key.width, key.height, key.pixels, key.lineSpacing, key.alignment, key.bold, key.wrap},
                                       CachedText{})
                             .first;
                } else {
                    auto node = std::move(spareTexts.back());
                    spareTexts.pop_back();
                    TextKey& reused = node.key();
                    reused.text.assign(d.text);
                    reused.width = key.width, reused.height = key.height, reused.pixels = key.pixels;
                    reused.lineSpacing = key.lineSpacing, reused.alignment = key.alignment;
                    reused.bold = key.bold, reused.wrap = key.wrap;
                    it = texts.insert(std::move(node)).position;
                }
            }
            TextStyle style{d.fontPixels, d.alignment, d.lineSpacing, d.wrap, d.bold};
            font.Layout(d.text, {key.width, key.height}, style, true, it->second.layout);
        }
        it->second.lastFrame = frames;
        return it->second.layout;
    }

    void TextVertices(const UiDraw& d, std::vector<UiVertex>& out) {
        const TextLayout& layout = LaidOut(d);
        Vec2 o = d.corners[0];
        Vec2 ex = d.corners[3] - d.corners[0], ey = d.corners[1] - d.corners[0];
        float w = std::max(d.width(), 1e-3f), h = std::max(d.height(), 1e-3f);
        ex = ex / w, ey = ey / h;
        float inv = 1.0f / GlyphAtlas::kSize;
        for (auto& g : layout.glyphs) {
            if (g.uv.width <= 0) continue;
            auto vertex = [&](float x, float y, float u, float v) {
                Vec2 p = o + ex * x + ey * y;
                out.push_back({p.x, p.y, u * inv, v * inv, x, y, d.color.r, d.color.g, d.color.b, d.color.a, d.width(),
                               d.height(), d.cornerRadius, d.fillAmount, static_cast<float>(d.fillOrigin),
                               d.fillClockwise ? 1.0f : 0.0f});
            };
            float x0 = g.quad.x, y0 = g.quad.y, x1 = g.quad.x + g.quad.width, y1 = g.quad.y + g.quad.height;
            float u0 = g.uv.x, v0 = g.uv.y, u1 = g.uv.x + g.uv.width, v1 = g.uv.y + g.uv.height;
            vertex(x0, y0, u0, v0);
            vertex(x1, y0, u1, v0);
            vertex(x1, y1, u1, v1);
            vertex(x0, y0, u0, v0);
            vertex(x1, y1, u1, v1);
            vertex(x0, y1, u0, v1);
        }
    }

    // The pixels a clip lets through, as glScissor is given them.
    static std::array<int, 4> ScissorBox(const Rect& clip) {
        const int x = static_cast<int>(std::floor(clip.x)), y = static_cast<int>(std::floor(clip.y));
        return {x, y, static_cast<int>(std::ceil(clip.width)), static_cast<int>(std::ceil(clip.height))};
    }

    // Where an element is drawn opaque (as ImageElement decides), the whole pixels it covers: up
    // to two boxes, the cross inside a rounded panel's rim.
    int Covers(const UiDraw& d, Cover out[2]) {
        const bool filled = d.imageType == ui::ImageType::Filled && d.fillAmount < 1;
        if (d.kind != UiDrawKind::Image || d.color.a < 1 || filled || !AxisAligned(d)) return 0;
        const float w = d.width(), h = d.height();
        float boxes[2][4] = {{0, 0, 1, 1}};  // fractions a0, b0, a1, b1
        int count = 1;
        if (d.cornerRadius > 0) {
            const float r = d.cornerRadius;
            if (r < 1) return 0;
            const float across[4] = {1 / w, r / h, 1 - 1 / w, 1 - r / h}, upright[4] = {r / w, 1 / h, 1 - r / w, 1 - 1 / h};
            std::copy_n(across, 4, boxes[0]), std::copy_n(upright, 4, boxes[1]);
            count = 2;
        } else if (Drawable(d.picture) && !Traits(d.picture).opaque) {
            return 0;
        }
        const Vec2 o = d.corners[0], ex = d.corners[3] - d.corners[0], ey = d.corners[1] - d.corners[0];
        int made = 0;
        for (int i = 0; i < count; ++i) {
            float xa = o.x + ex.x * boxes[i][0], xb = o.x + ex.x * boxes[i][2];
            float ya = o.y + ey.y * boxes[i][1], yb = o.y + ey.y * boxes[i][3];
            // Pixels whose centres lie at least half a pixel inside.
            Cover c{element, std::ceil(std::min(xa, xb)), std::ceil(std::min(ya, yb)), std::floor(std::max(xa, xb)),
                      std::floor(std::max(ya, yb))};
            if (d.clipped) {
                const auto box = ScissorBox(d.clip);
                c.x0 = std::max(c.x0, static_cast<float>(box[0])), c.y0 = std::max(c.y0, static_cast<float>(box[1]));
                c.x1 = std::min(c.x1, static_cast<float>(box[0] + box[2])), c.y1 = std::min(c.y1, static_cast<float>(box[1] + box[3]));
            }
            // Small ones save less than they cost to check.
            if (c.x1 > c.x0 && c.y1 > c.y0 && (c.x1 - c.x0) * (c.y1 - c.y0) >= kSmallestCover) out[made++] = c;
        }
        return made;
    }
    static constexpr float kSmallestCover = 32 * 32;

    // Writes the quad v[0..5] (two triangles, Quad's order) less what later opaque elements
    // cover. The cuts run along pixel edges, clear of every pixel's centre, and each part keeps
    // the quad's attributes where they were.
    void EmitUncovered(const UiVertex* v, std::vector<UiVertex>& out) {
        const UiVertex &a = v[0], &b = v[1], &c = v[2], &e = v[5];
        const bool square = a.y == b.y && b.x == c.x && a.x == e.x && c.y == e.y && b.x > a.x && e.y > a.y &&
                            v[3].x == a.x && v[3].y == a.y && v[4].x == c.x && v[4].y == c.y;
        struct Box {
            float x0, y0, x1, y1;
        };
        constexpr int kMostParts = 16;
        std::array<Box, kMostParts> parts{}, next{};
        int count = 1;
        parts[0] = {a.x, a.y, b.x, e.y};
        bool cut = false;
        for (const Cover& o : covers) {
            if (!square || o.element <= element || count == 0) continue;
            if (o.x1 <= a.x || b.x <= o.x0 || o.y1 <= a.y || e.y <= o.y0) continue;
            int made = 0;
            bool full = false;
            for (int i = 0; i < count && !full; ++i) {
                const Box& p = parts[i];
                if (o.x1 <= p.x0 || p.x1 <= o.x0 || o.y1 <= p.y0 || p.y1 <= o.y0) {
                    next[made++] = p;
                    full = made == kMostParts;
                    continue;
                }
                const float y0 = std::max(p.y0, o.y0), y1 = std::min(p.y1, o.y1);
                const Box around[4] = {{p.x0, p.y0, p.x1, o.y0}, {p.x0, o.y1, p.x1, p.y1}, {p.x0, y0, o.x0, y1}, {o.x1, y0, p.x1, y1}};
                for (const Box& q : around)
                    if (q.x1 > q.x0 && q.y1 > q.y0 && !full) {
                        next[made++] = q;
                        full = made == kMostParts;
                    }
            }
            // Too finely cut to be worth it: the quad as it was.
            if (full) {
                cut = false;
                break;
            }
            parts = next, count = made, cut = true;
        }
        if (!cut) {
            out.insert(out.end(), v, v + 6);
            return;
        }
        auto at = [&](float x, float y) {
            const float fx = (x - a.x) / (b.x - a.x), fy = (y - a.y) / (e.y - a.y);
            auto lerp = [&](float UiVertex::*field) { return a.*field + (b.*field - a.*field) * fx + (e.*field - a.*field) * fy; };
            UiVertex r = a;
            r.x = x, r.y = y;
            for (float UiVertex::*field : {&UiVertex::u, &UiVertex::v, &UiVertex::lx, &UiVertex::ly, &UiVertex::r,
                                           &UiVertex::g, &UiVertex::b, &UiVertex::a})
                r.*field = lerp(field);
            return r;
        };
        for (int i = 0; i < count; ++i) {
            const Box& p = parts[i];
            const UiVertex p00 = at(p.x0, p.y0), p10 = at(p.x1, p.y0), p11 = at(p.x1, p.y1), p01 = at(p.x0, p.y1);
            out.insert(out.end(), {p00, p10, p11, p00, p11, p01});
        }
    }

    // Behind the UI when there is no camera and no backdrop.
    static constexpr Color kPlainBackground{0.08f, 0.09f, 0.11f, 1};

    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // Adds what `make` writes as a piece to a run of `program`, picture, blending and the
    // element's clip. Every change of program or blending costs a software rasteriser about as
    // much as filling a large button, so a piece joins the first such run that is drawn after
    // every piece it overlaps, rather than only the last run: pieces that share no pixel may
    // be drawn in any order, and the HUD's buttons go in a handful of draws instead of five each.
    template <class Make>
    void Emit(const UiDraw& d, int program, GLuint texture, bool blend, Make make) {
        const GLint first = static_cast<GLint>(pieceVertices.size());
        if (covers.empty() || covers.back().element <= element) {
            make(pieceVertices);
        } else {
            whole.clear();
            make(whole);
            size_t q = 0;
            for (; q + 6 <= whole.size(); q += 6) EmitUncovered(&whole[q], pieceVertices);
            pieceVertices.insert(pieceVertices.end(), whole.begin() + static_cast<std::ptrdiff_t>(q), whole.end());
        }
        const GLsizei count = static_cast<GLsizei>(pieceVertices.size()) - first;
        if (count == 0) return;
        float x0 = pieceVertices[first].x, x1 = x0, y0 = pieceVertices[first].y, y1 = y0;
        for (GLint i = first + 1; i < first + count; ++i) {
            const UiVertex& v = pieceVertices[i];
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        // Half a pixel more all round: pieces that merely touch keep their order.
        const Rect bounds{x0 - 0.5f, y0 - 0.5f, x1 - x0 + 1, y1 - y0 + 1};
        const Rect clip = d.clipped ? d.clip : Rect{};
        // The last run with a piece this one overlaps.
        int after = -1;
        for (int b = static_cast<int>(batches.size()) - 1; b >= 0 && after < 0; --b) {
            if (!Overlap(batches[b].bounds, bounds)) continue;
            for (int p = batches[b].head; p >= 0 && after < 0; p = pieces[p].next)
                if (Overlap(pieces[p].bounds, bounds)) after = b;
        }
        int into = -1;
        for (int b = std::max(after, 0); b < static_cast<int>(batches.size()) && into < 0; ++b) {
            const Batch& run = batches[b];
            if (run.program == program && run.texture == texture && run.blend == blend && run.clipped == d.clipped &&
                run.clip == clip)
                into = b;
        }
        const int piece = static_cast<int>(pieces.size());
        pieces.push_back({first, count, bounds, -1});
        if (into < 0) {
            batches.push_back({program, texture, blend, d.clipped, clip, bounds, piece, piece});
            return;
        }
        Batch& run = batches[into];
        pieces[run.tail].next = piece;
        run.tail = piece;
        const float rx1 = std::max(run.bounds.x + run.bounds.width, bounds.x + bounds.width);
        const float ry1 = std::max(run.bounds.y + run.bounds.height, bounds.y + bounds.height);
        run.bounds.x = std::min(run.bounds.x, bounds.x), run.bounds.y = std::min(run.bounds.y, bounds.y);
        run.bounds.width = rx1 - run.bounds.x, run.bounds.height = ry1 - run.bounds.y;
    }

    // A rounded panel: only its corners and its outermost pixel need the shape's distance; inside
    // that the distance leaves the colour as it is, so the rest is a plain fill lit as the
    // shader lights it (a software rasteriser fills it in well under half the time of the shape,
    // and an opaque one needs no blending). The cut follows the panel's own axes, so it is made
    // only for panels square to the screen, whose bands meet exactly.
    void RoundedPanel(const UiDraw& d, const float shape[4]) {
        const float w = d.width(), h = d.height(), r = d.cornerRadius;
        const int rounded = UiKey(UiMode::Rounded, -1);
        if (!AxisAligned(d) || r < 1) {
            Emit(d, rounded, 0, true, [&](auto& out) { Quad(out, d, shape, 0, 0, 1, 1, 0, 0, 0, 0); });
            return;
        }
        auto lit = [&](float b) {
            float k = 0.93f + (1.05f - 0.93f) * b;
            return Color{d.color.r * k, d.color.g * k, d.color.b * k, d.color.a};
        };
        const float xs[6] = {0, 1 / w, r / w, 1 - r / w, 1 - 1 / w, 1};
        const float ys[6] = {0, 1 / h, r / h, 1 - r / h, 1 - 1 / h, 1};
        // Per band of rows, the columns where the fill starts and ends (none in the rim's rows).
        const int fillFrom[5] = {0, 2, 1, 2, 0}, fillTo[5] = {0, 3, 4, 3, 0};
        Emit(d, rounded, 0, true, [&](auto& out) {
            for (int j = 0; j < 5; ++j) {
                if (ys[j + 1] <= ys[j]) continue;
                auto edge = [&](float a0, float a1) {
                    if (a1 > a0) Quad(out, d, shape, a0, ys[j], a1, ys[j + 1], 0, 0, 0, 0);
                };
                if (fillFrom[j] == fillTo[j]) {
                    edge(0, 1);
                } else {
                    edge(0, xs[fillFrom[j]]);
                    edge(xs[fillTo[j]], 1);
                }
            }
        });
        Emit(d, UiKey(UiMode::Flat, -1), 0, d.color.a < 1, [&](auto& out) {
            for (int j = 1; j < 4; ++j)
                if (ys[j + 1] > ys[j] && xs[fillTo[j]] > xs[fillFrom[j]])
                    Quad(out, d, shape, xs[fillFrom[j]], ys[j], xs[fillTo[j]], ys[j + 1], 0, 0, 0, 0, lit(ys[j]), lit(ys[j + 1]));
        });
    }

    void ImageElement(const UiDraw& d) {
        const bool filled = d.imageType == ui::ImageType::Filled && d.fillAmount < 1;
        const int fill = filled ? static_cast<int>(d.fillMethod) : -1;
        const float shape[4] = {d.cornerRadius, d.fillAmount, static_cast<float>(d.fillOrigin), d.fillClockwise ? 1.0f : 0.0f};
        auto plain = [&](auto& out) { ImageVertices(d, shape, out); };
        if (d.cornerRadius > 0) {
            if (filled)
                Emit(d, UiKey(UiMode::Rounded, fill), 0, true, plain);
            else
                RoundedPanel(d, shape);
            return;
        }
        // Where nothing shows through, blending would only repeat what the colour says.
        const bool solid = d.color.a >= 1 && !filled;
        if (!Drawable(d.picture)) {
            Emit(d, UiKey(UiMode::Flat, fill), 0, !solid, plain);
            return;
        }
        const PictureTraits& traits = Traits(d.picture);
        if (traits.gradient && !filled && !NineSliced(d)) {
            const bool opaque = solid && traits.opaque;
            // Over nothing but the clear colour, blending is done here once instead of per pixel.
            const std::optional<Color> under = !opaque && element == firstDrawn && underFirst ? underFirst : std::nullopt;
            Emit(d, UiKey(UiMode::Flat, -1), 0, !opaque && !under, [&](auto& out) { GradientVertices(d, traits, under, out); });
            return;
        }
        Emit(d, UiKey(UiMode::Picture, fill), textures.Texture(d.picture), !(solid && traits.opaque), plain);
    }

    // An opaque plain fill over the whole screen with nothing drawn before it (a menu's
    // backdrop) is the clear colour instead: one pass over every pixel fewer.
    static bool Backdrop(const RenderFrame& frame) {
        if (frame.hasCamera || frame.ui.empty()) return false;
        const UiDraw& d = frame.ui.front();
        if (d.kind != UiDrawKind::Image || Drawable(d.picture) || d.cornerRadius > 0 || d.color.a < 1 || !AxisAligned(d) ||
            (d.imageType == ui::ImageType::Filled && d.fillAmount < 1))
            return false;
        const Vec2 lo = d.corners[0], hi = d.corners[2];
        bool covers = lo.x <= 0 && lo.y <= 0 && hi.x >= static_cast<float>(frame.width) && hi.y >= static_cast<float>(frame.height);
        if (covers && d.clipped)
            covers = d.clip.x <= 0 && d.clip.y <= 0 && d.clip.x + d.clip.width >= static_cast<float>(frame.width) &&
                     d.clip.y + d.clip.height >= static_cast<float>(frame.height);
        return covers;
    }

    // Every element's vertices into one buffer, in runs of one program, picture, blending and
    // clip, each run's pieces in drawing order.
    void Build(const RenderFrame& frame) {
        pieceVertices.clear();
        pieces.clear();
        batches.clear();
        covers.clear();
        const size_t begin = Backdrop(frame) ? 1 : 0;
        firstDrawn = begin;
        underFirst = frame.hasCamera ? std::nullopt : std::optional<Color>(begin ? frame.ui.front().color : kPlainBackground);
        for (element = begin; element < frame.ui.size(); ++element) {
            Cover found[2];
            covers.insert(covers.end(), found, found + Covers(frame.ui[element], found));
        }
        for (size_t i = begin; i < frame.ui.size(); ++i) {
            element = i;
            const UiDraw& d = frame.ui[i];
            if (d.kind == UiDrawKind::Text)
                Emit(d, UiKey(UiMode::Text, -1), atlasTexture, true, [&](auto& out) { TextVertices(d, out); });
            else
                ImageElement(d);
        }
        vertices.clear();
        for (Batch& run : batches) {
            run.first = static_cast<GLint>(vertices.size());
            for (int p = run.head; p >= 0; p = pieces[p].next) {
                auto from = pieceVertices.begin() + pieces[p].first;
                vertices.insert(vertices.end(), from, from + pieces[p].count);
            }
            run.count = static_cast<GLsizei>(vertices.size()) - run.first;
        }
    }

    // Lays the frame's UI out; says what is behind it where no camera draws: the colour a backdrop
    // stands in with, or the plain background.
    Color Prepare(const RenderFrame& frame) {
        ++frames;
        int generation = font.atlas().generation();
        Build(frame);
        // The atlas filled up and was cleared while the frame's texts were laid out: the ones
        // before that point at cleared glyphs, so lay them all out again.
        if (font.atlas().generation() != generation) Build(frame);
        if (frames % 300 == 0)
            std::erase_if(pictureTraits, [](auto& entry) { return entry.second.source.expired(); });
        return Backdrop(frame) ? frame.ui.front().color : kPlainBackground;
    }

    void Draw(const RenderFrame& frame) {
        if (batches.empty()) return;
        UploadAtlas();

        glDisable(GL_DEPTH_TEST);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // A multisampled window smooths the 3D edges only: the UI keeps the exact pixels it has
        // everywhere else (screenshots, offscreen frames).
        if (desktop) glDisable(GL_MULTISAMPLE);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex));
        // A fresh store each frame, so the driver need not wait for last frame's draws.
        if (bytes > vboBytes) vboBytes = std::max<GLsizeiptr>(bytes, vboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, vboBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
        glActiveTexture(GL_TEXTURE0);
        const Mat4 projection = Mat4::Ortho(0, static_cast<float>(frame.width), 0, static_cast<float>(frame.height));
        int program = -1;
        GLuint texture = 0;
        std::optional<bool> blending;
        std::optional<Rect> scissor;
        glDisable(GL_SCISSOR_TEST);
        for (const Batch& b : batches) {
            if (b.program != program) {
                program = b.program;
                const UiProgram& p = ProgramFor(program);
                glUseProgram(p.id);
                glUniformMatrix4fv(p.projection, 1, GL_FALSE, projection.data());
                if (p.texture >= 0) glUniform1i(p.texture, 0);
            }
            if (b.texture != 0 && b.texture != texture) {
                texture = b.texture;
                glBindTexture(GL_TEXTURE_2D, texture);
            }
            if (b.blend != blending) {
                blending = b.blend;
                if (b.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
            }
            std::optional<Rect> wanted = b.clipped ? std::optional<Rect>(b.clip) : std::nullopt;
            if (wanted != scissor) {
                if (wanted && !scissor) glEnable(GL_SCISSOR_TEST);
                if (!wanted) glDisable(GL_SCISSOR_TEST);
                if (wanted) {
                    const auto box = ScissorBox(*wanted);
                    glScissor(box[0], box[1], box[2], box[3]);
                }
                scissor = wanted;
            }
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }
};

UiPass::UiPass(Font& font, GlTextures& textures) : impl_(std::make_unique<Impl>(font, textures)) {}
UiPass::~UiPass() = default;
Color UiPass::Prepare(const RenderFrame& frame) { return impl_->Prepare(frame); }
void UiPass::Draw(const RenderFrame& frame) { impl_->Draw(frame); }
void UiPass::DropUnused() { impl_->DropUnused(); }

}  // namespace engine
