// Draws the game's icons, the lucky wheel, badges and the default backgrounds into <out>/Pictures
// as PNG, so the repository carries no opaque images (the vehicles' pictures are rendered from
// their models by tools/modelgen).
// Shapes are signed distance fields, so every edge is anti-aliased at any size.
//
//   icongen OUT_DIR
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Paints each picture back to front on a Canvas of float pixels and writes it as an RGBA PNG. The
// shape functions return closures that give a signed distance to an edge; Paint turns that
// distance into coverage at every pixel centre, and Blend lays the colour over what is already
// there. The order of calls inside a picture function is therefore its layer order: shadows go
// before the shapes that cast them, details after. Each picture owns its canvas, so pictures don't
// affect each other. The entry point draws them in turn, counts failed writes and turns the count
// into the exit status.
constexpr float kPi = 3.14159265f;

// Straight colour: r, g and b are not multiplied by a. Values are meant to lie in 0 to 1, but
// nothing clamps them before Write.
struct Rgba {
    float r, g, b, a = 1;
};

// Takes 0xRRGGBB with alpha apart: 0xffd44d gives r 1, g 212/255 = 0.83 and b 77/255 = 0.30.
Rgba Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
// Gives x at t = 0 and y at t = 1, alpha included. t is not clamped, so callers keep it within 0
// to 1.
Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Serves as both a point and a vector, in pixels. y grows downwards, so a negative angle points
// up.
struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }

// Signed distances in pixels: negative inside.
using Shape = std::function<float(P)>;

Shape Circle(P c, float r) {
    return [=](P p) { return Length(p - c) - r; };
}
// x and y are the top left corner. The distance is measured to a box shrunk by radius, and taking
// radius off again rounds the corners, so radius must not exceed half the shorter side.
Shape Box(float x, float y, float w, float h, float radius = 0) {
    return [=](P p) {
        P c{x + w / 2, y + h / 2};
        float qx = std::fabs(p.x - c.x) - (w / 2 - radius), qy = std::fabs(p.y - c.y) - (h / 2 - radius);
        float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
        // Inside, the first term is 0 and the larger of qx and qy counts. At the centre of a 20 by
        // 10 box with radius 2, qx is -8 and qy is -3, so the result is -3 - 2 = -5, half the
        // height.
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
// A line with round ends: t is the nearest spot along a to b, clamped so that points beyond an end
// measure to that end. The two ends must differ, as their squared distance is the divisor.
Shape Capsule(P a, P b, float r) {
    return [=](P p) {
        P pa = p - a, ba = b - a;
        float t = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
        return Length({pa.x - ba.x * t, pa.y - ba.y * t}) - r;
    };
}
// Any simple polygon (even-odd inside test).
Shape Polygon(std::vector<P> v) {
    // Holds its own copy of the corners, so the shape can outlive the caller's vector. It needs at
    // least one corner, and neighbouring corners must differ because of the division by the edge's
    // squared length.
    return [v](P p) {
        float d = Dot(p - v[0], p - v[0]);
        bool inside = false;
        // j trails i by one and starts at the last corner, so the closing edge is included and
        // callers don't repeat the first corner.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            P e = v[j] - v[i], w = p - v[i];
            float t = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
            P q{w.x - e.x * t, w.y - e.y * t};
            // Squared distances are compared, which leaves a single square root for the end.
            d = std::min(d, Dot(q, q));
            // All three true or all three false means the edge crosses the horizontal line through
            // p on the side being counted; the two cases cover edges running down and up, so
            // either winding works. Pairing >= with < counts a corner shared by two edges once,
            // where otherwise the inside flag could flip twice.
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}
// r is the middle of the band: radius 46 with thickness 3 covers 44.5 to 47.5.
Shape Ring(P c, float r, float thickness) {
    return [=](P p) { return std::fabs(Length(p - c) - r) - thickness / 2; };
}
// Corners alternate between the outer and inner radius, so five points make ten corners 36 degrees
// apart. The default turn puts the first point at the top.
Shape Star(P c, float outer, float inner, int points, float turn = -kPi / 2) {
    std::vector<P> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = turn + i * kPi / points, r = i % 2 ? inner : outer;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(v);
}
// A fan of the centre and 25 arc points, angles in radians. The arc is really 24 chords; for an
// eighth of a circle at radius 222 they stray about 0.03 px from the true curve.
Shape Sector(P c, float r, float from, float to) {
    std::vector<P> v{c};
    for (int i = 0; i <= 24; ++i) {
        float a = from + (to - from) * i / 24;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(v);
}
// Keeps what is inside a and outside b. The sign is right everywhere, though the value may not be
// the exact distance away from an edge.
Shape Minus(Shape a, Shape b) {
    return [=](P p) { return std::max(a(p), -b(p)); };
}

// Pixels are stored row by row from the top and start fully transparent, so whatever no shape
// covers stays clear in the PNG.
class Canvas {
public:
    Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0}) {}
    int width() const { return w_; }
    int height() const { return h_; }

    void Fill(const Shape& shape, Rgba colour) {
        Paint(shape, [colour](P) { return colour; });
    }
    // Top-to-bottom gradient over the canvas.
    void FillVertical(const Shape& shape, Rgba top, Rgba bottom) {
        // The gradient follows the canvas height, not the shape's: a disc from y 18 to 110 on a
        // 128 px canvas shows only the span from 0.14 to 0.86.
        Paint(shape, [=, this](P p) { return Mix(top, bottom, p.y / h_); });
    }
    // Visits every pixel of the canvas and asks the shape once for each, so parts of a shape
    // beyond the border are simply cut off.
    void Paint(const Shape& shape, const std::function<Rgba(P)>& colour) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                P p{x + 0.5f, y + 0.5f};
                // An edge through the pixel centre gives 0.5; half a pixel further in gives 1,
                // half a pixel further out 0. This one-pixel ramp is the anti-aliasing, and it
                // relies on shapes measuring in pixels.
                float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                if (coverage <= 0) continue;
                Rgba c = colour(p);
                Blend(px_[static_cast<size_t>(y) * w_ + x], c, c.a * coverage);
            }
    }
    // A soft shadow: the shape's coverage, blurred by distance.
    void Shadow(const Shape& shape, float softness, Rgba colour) {
        // The painted area is the shape grown by softness, and alpha fades across the edge: full
        // at softness inside, half on the edge, none at softness outside. With alpha 0.35 the edge
        // gets 0.175. softness must be above 0, being a divisor.
        Paint([=](P p) { return shape(p) - softness; },
              [&](P p) { return Rgba{colour.r, colour.g, colour.b, colour.a * std::clamp(-shape(p) / softness * 0.5f + 0.5f, 0.0f, 1.0f)}; });
    }

    // Creates the parent folder first, which names with a subfolder rely on. Returns false when
    // the PNG cannot be written.
    bool Write(const std::filesystem::path& file) const {
        std::vector<unsigned char> bytes(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgba& c = px_[i];
            float a = std::clamp(c.a, 0.0f, 1.0f);
            // Clamping before the cast keeps an out-of-range value from wrapping round; rounding
            // takes 0.5 to 128.
            auto channel = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            bytes[i * 4 + 0] = channel(c.r);
            bytes[i * 4 + 1] = channel(c.g);
            bytes[i * 4 + 2] = channel(c.b);
            bytes[i * 4 + 3] = channel(a);
        }
        std::filesystem::create_directories(file.parent_path());
        return stbi_write_png(file.string().c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
    }

private:
    // Source-over for straight colour. alpha already includes src.a and the coverage, so src.a is
    // not read here. Half-transparent white over opaque black gives 0.5 grey, still opaque; over
    // an empty pixel the source colour stays pure, so edges don't darken.
    static void Blend(Rgba& dst, Rgba src, float alpha) {
        float outA = alpha + dst.a * (1 - alpha);
        // Nothing on either side: returning here avoids dividing by zero.
        if (outA <= 0) return;
        auto mix = [&](float s, float d) { return (s * alpha + d * dst.a * (1 - alpha)) / outA; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

// ---- digits for the age badges: seven rounded segments ---------------------------------------

void Digit(Canvas& c, int digit, float x, float y, float w, float h, float stroke, Rgba colour) {
    // One mask for each digit from 0 to 9: bit s switches on entry s of the segments below, so the
    // two orders must stay in step.
    static const std::array<int, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The segment ends are set in by half the stroke, so the round caps stay within w by h.
    float r = stroke / 2, midY = y + h / 2;
    P a{x + r, y + r}, b{x + w - r, y + r}, cL{x + r, midY}, cR{x + w - r, midY}, d{x + r, y + h - r}, e{x + w - r, y + h - r};
    const std::array<std::pair<P, P>, 7> segments = {{{a, b}, {b, cR}, {cR, e}, {d, e}, {cL, d}, {a, cL}, {cL, cR}}};
    for (int s = 0; s < 7; ++s)
        if (kSegments[digit] & (1 << s)) c.Fill(Capsule(segments[s].first, segments[s].second, r), colour);
}

// Centres the digits together with a plus sign; y is the top of the digits. value must not be
// negative, as each character becomes a table index.
void Number(Canvas& c, int value, float centreX, float y, float h, Rgba colour) {
    std::string text = std::to_string(value);
    float w = h * 0.52f, gap = h * 0.16f, stroke = h * 0.16f;
    // For 12 at height 46: two digits of 23.92, one gap of 7.36 and 23 for the sign make 78.2, so
    // drawing starts 39.1 left of the centre.
    float total = text.size() * w + (text.size() - 1) * gap + h * 0.5f;  // + the plus sign
    float x = centreX - total / 2;
    for (char ch : text) {
        Digit(c, ch - '0', x, y, w, h, stroke, colour);
        x += w + gap;
    }
    float px = x + h * 0.22f, py = y + h * 0.32f, arm = h * 0.18f;
    c.Fill(Capsule({px - arm, py}, {px + arm, py}, stroke / 2.4f), colour);
    c.Fill(Capsule({px, py - arm}, {px, py + arm}, stroke / 2.4f), colour);
}

// ---- the pictures ------------------------------------------------------------------------------

Canvas Coin() {
    Canvas c(128, 128);
    P m{64, 64};
    c.Shadow(Circle({64, 68}, 56), 6, Hex(0x7a4b00, 0.35f));
    c.FillVertical(Circle(m, 58), Hex(0xffd44d), Hex(0xe89a12));
    // This gradient runs dark to light, against the rim's light to dark, which makes the face look
    // sunken.
    c.FillVertical(Circle(m, 46), Hex(0xf5a623), Hex(0xffd75e));
    c.Fill(Ring(m, 46, 3), Hex(0xc27a0a, 0.7f));
    c.Fill(Star(m, 28, 12, 5), Hex(0xfff3c4));
    c.Fill(Circle({44, 38}, 7), Hex(0xffffff, 0.55f));
    return c;
}

Canvas Stamina() {
    Canvas c(128, 128);
    c.Shadow(Circle({64, 68}, 56), 6, Hex(0x5a0d00, 0.3f));
    c.FillVertical(Circle({64, 64}, 58), Hex(0xff7a59), Hex(0xd9361c));
    c.Fill(Polygon({{72, 14}, {34, 70}, {60, 70}, {50, 114}, {94, 52}, {67, 52}}), Hex(0xfff3c4));
    c.Fill(Circle({42, 36}, 7), Hex(0xffffff, 0.45f));
    return c;
}

// The starter pack: a red box with a golden ribbon and bow.
Canvas Gift() {
    Canvas c(128, 128);
    c.Shadow(Box(18, 46, 92, 74, 10), 6, Hex(0x5a0d00, 0.3f));
    // The loops of the bow mirror each other about x = 64. They come first so that the lid covers
    // their lower ends.
    for (float x : {44.0f, 84.0f}) {
        c.Fill(Capsule({64, 38}, {x, 24}, 13), Hex(0xffc62e));
        c.Fill(Circle({x, 24}, 5), Hex(0xc98a00));
    }
    c.FillVertical(Box(24, 60, 80, 58, 8), Hex(0xff5a4a), Hex(0xc62828));
    // The lid drawn next reaches down to 64, so only the last 2 px of this dark strip show, as the
    // lid's shadow.
    c.Fill(Box(24, 60, 80, 6), Hex(0x000000, 0.18f));
    c.FillVertical(Box(16, 40, 96, 24, 8), Hex(0xff7a6a), Hex(0xe53935));
    c.FillVertical(Box(56, 40, 16, 78), Hex(0xffe066), Hex(0xf0a500));
    c.Fill(Circle({64, 38}, 9), Hex(0xffd23f));
    c.Fill(Circle({30, 48}, 5), Hex(0xffffff, 0.5f));
    return c;
}

// The one close button of every window: a red disc with a white cross.
Canvas Close() {
    Canvas c(128, 128);
    c.Shadow(Circle({64, 68}, 56), 6, Hex(0x5a0d00, 0.35f));
    c.Fill(Circle({64, 64}, 58), Hex(0xffffff));
    // 8 px smaller in radius than the white disc beneath, which leaves a white rim.
    c.FillVertical(Circle({64, 64}, 50), Hex(0xff6b5a), Hex(0xd32f2f));
    for (auto [a, b] : {std::pair<P, P>{{44, 44}, {84, 84}}, std::pair<P, P>{{84, 44}, {44, 84}}})
        c.Fill(Capsule(a, b, 8), Hex(0xffffff));
    return c;
}

// The mark of every reward video button: a play triangle with rounded corners, drawn white so it
// sits on the button's own colour.
Canvas Play() {
    Canvas c(96, 96);
    const P a{30, 18}, b{30, 78}, tip{80, 48};
    c.Shadow(Polygon({{a.x, a.y + 3}, {b.x, b.y + 3}, {tip.x, tip.y + 3}}), 3, Hex(0x000000, 0.25f));
    c.Fill(Polygon({a, b, tip}), Hex(0xffffff));
    // Strokes of radius 5 along the sides round the corners and also grow the triangle by 5 px.
    for (auto [from, to] : {std::pair<P, P>{a, b}, std::pair<P, P>{b, tip}, std::pair<P, P>{tip, a}})
        c.Fill(Capsule(from, to, 5), Hex(0xffffff));
    return c;
}

Canvas Lock() {
    Canvas c(128, 128);
    // The inner box starts 12 px lower and 12 px in from each side, leaving a bow 12 px thick. It
    // also reaches further down than the outer one, so the legs stay open; the body drawn later
    // hides their ends.
    c.Fill(Minus(Box(34, 12, 60, 70, 30), Box(46, 24, 36, 70, 18)), Hex(0xb8c2cc));
    c.Shadow(Box(22, 52, 84, 66, 14), 5, Hex(0x000000, 0.3f));
    c.FillVertical(Box(22, 52, 84, 66, 14), Hex(0xffc640), Hex(0xe0900f));
    c.Fill(Circle({64, 78}, 9), Hex(0x6b4300));
    c.Fill(Capsule({64, 80}, {64, 98}, 4.5f), Hex(0x6b4300));
    return c;
}

Canvas Wheel() {
    Canvas c(512, 512);
    P m{256, 256};
    const unsigned colours[] = {0xff6b6b, 0xffd93d, 0x6bcB77, 0x4d96ff, 0xff6b6b, 0xffd93d, 0x6bcb77, 0x4d96ff};
    c.Shadow(Circle({256, 264}, 244), 10, Hex(0x000000, 0.35f));
    c.Fill(Circle(m, 246), Hex(0xb5541c));
    for (int i = 0; i < 8; ++i) {
        // Starts half a sector before straight up, so sector 0 spans -112.5 to -67.5 degrees and
        // is centred at the top. The following ones go clockwise.
        float from = -kPi / 2 - kPi / 8 + i * kPi / 4;
        // The extra 0.004 radians, about 0.9 px at the outer edge, overlaps the next sector so
        // that the brown disc doesn't shine through the seam of two soft edges.
        c.Fill(Sector(m, 222, from, from + kPi / 4 + 0.004f), Hex(colours[i]));
    }
    // A separate loop, because a sector drawn after its dividing line would cover half of it.
    for (int i = 0; i < 8; ++i) {
        float a = -kPi / 2 - kPi / 8 + i * kPi / 4;
        c.Fill(Capsule(m, {m.x + 222 * std::cos(a), m.y + 222 * std::sin(a)}, 2.5f), Hex(0xffffff, 0.85f));
    }
    for (int i = 0; i < 16; ++i) {
        float a = i * kPi / 8;
        c.Fill(Circle({m.x + 234 * std::cos(a), m.y + 234 * std::sin(a)}, 6), Hex(0xfff3c4));
    }
    c.Fill(Circle(m, 44), Hex(0xffffff));
    c.Fill(Circle(m, 34), Hex(0xff9f1c));
    return c;
}

Canvas WheelPointer() {
    Canvas c(96, 128);
    c.Shadow(Polygon({{14, 12}, {82, 12}, {48, 118}}), 4, Hex(0x000000, 0.3f));
    c.FillVertical(Polygon({{12, 8}, {84, 8}, {48, 116}}), Hex(0xff5252), Hex(0xb71c1c));
    c.Fill(Circle({48, 34}, 12), Hex(0xffffff));
    return c;
}

// The lost level's mark: a red stopwatch whose hand has run out.
Canvas Stopwatch() {
    Canvas c(128, 128);
    const P m{64, 72};
    c.Shadow(Circle({64, 76}, 50), 5, Hex(0x5a0d00, 0.3f));
    c.Fill(Box(54, 6, 20, 14, 4), Hex(0xb71c1c));                // the crown
    c.Fill(Capsule({96, 30}, {104, 22}, 6), Hex(0xb71c1c));      // the side button
    c.FillVertical(Circle(m, 50), Hex(0xff5a4a), Hex(0xc62828));
    c.Fill(Circle(m, 39), Hex(0xfff8ec));
    // Twelve ticks 30 degrees apart, from radius 29 to 34, within the face's 39.
    for (int i = 0; i < 12; ++i) {
        float a = i * kPi / 6;
        P outer{m.x + 34 * std::cos(a), m.y + 34 * std::sin(a)}, inner{m.x + 29 * std::cos(a), m.y + 29 * std::sin(a)};
        c.Fill(Capsule(inner, outer, 2), Hex(0x5b5b66));
    }
    c.Fill(Capsule(m, {m.x, m.y - 27}, 4), Hex(0xd32f2f));  // the hand, at the top: no time left
    c.Fill(Circle(m, 6), Hex(0xd32f2f));
    return c;
}

// The settings mark of the driving screen: a white gear, for the button beside the pause button.
Canvas Gear() {
    Canvas c(128, 128);
    const P m{64, 64};
    // Builds the outline widened by grow pixels: body and teeth get larger, the hole smaller. 0
    // gives the plain gear.
    auto gear = [m](float grow) -> Shape {
        std::vector<Shape> teeth;
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4, ca = std::cos(a), sa = std::sin(a);
            // Turns a tooth's own directions, along its spoke and across it, into canvas points:
            // for i = 2, at(56, 0) is straight below the centre, at (64, 120).
            auto at = [&](float along, float across) { return P{m.x + ca * along - sa * across, m.y + sa * along + ca * across}; };
            float w = 11 + grow, r0 = 30, r1 = 56 + grow;
            // The tooth starts at radius 30, between the hole's 17 and the body's 42, so it joins
            // the body without a gap. It narrows to 80 % at its tip.
            teeth.push_back(Polygon({at(r0, -w), at(r1, -w * 0.8f), at(r1, w * 0.8f), at(r0, w)}));
        }
        Shape body = Circle(m, 42 + grow), hole = Circle(m, 17 - grow);
        // The smallest distance joins the teeth to the body; the hole is cut last so that it goes
        // through everything.
        return [=](P p) {
            float d = body(p);
            for (const Shape& tooth : teeth) d = std::min(d, tooth(p));
            return std::max(d, -hole(p));
        };
    };
    c.Shadow(gear(0), 4, Hex(0x000000, 0.3f));
    c.Fill(gear(0), Hex(0xffffff));
    c.Fill(Circle(m, 7), Hex(0xffffff));  // the axle
    return c;
}

// The fire drill's mark: a flame, orange to red, with a yellow heart.
Canvas Flame() {
    Canvas c(128, 128);
    auto drop = [](P centre, float height, float width, float lean) {
        std::vector<P> v;
        for (int i = 0; i < 64; ++i) {
            float t = i * 2 * kPi / 64, up = (std::cos(t) + 1) / 2;  // 1 at the tip, 0 at the base
            // The sin(t / 2) factor pinches the width near the tip and leaves the base round,
            // while lean shifts mainly the upper part. With centre (64, 64), height 60 and lean 8,
            // the tip is at (72, 4) and the base at (64, 124).
            v.push_back({centre.x + width * std::sin(t) * std::sin(t / 2) + lean * up * up, centre.y - height * std::cos(t)});
        }
        return Polygon(v);
    };
    // A white rim, so the flame reads on the red fire drill button as well as on light panels.
    c.Shadow(drop({64, 68}, 58, 50, 8), 5, Hex(0x5a0d00, 0.3f));
    c.Fill(drop({64, 64}, 60, 52, 8), Hex(0xffffff));
    c.FillVertical(drop({64, 66}, 54, 44, 8), Hex(0xffb23e), Hex(0xe8431f));
    c.FillVertical(drop({64, 88}, 30, 24, 4), Hex(0xfff3c4), Hex(0xffd23f));
    return c;
}

Canvas Calendar() {
    Canvas c(128, 128);
    c.Shadow(Box(14, 20, 100, 100, 14), 5, Hex(0x000000, 0.3f));
    c.Fill(Box(14, 20, 100, 100, 14), Hex(0xffffff));
    // Only the rounded top of the header, down to y 44, survives the cut. The plain strip below
    // fills 40 to 50, so the header's lower edge is straight.
    c.Fill(Minus(Box(14, 20, 100, 30, 14), Box(14, 44, 100, 10)), Hex(0xe53935));
    c.Fill(Box(14, 40, 100, 10), Hex(0xe53935));
    for (float x : {40.0f, 88.0f}) c.Fill(Capsule({x, 10}, {x, 30}, 5), Hex(0x546e7a));
    // Four columns by three rows of days ending at (103, 108), inside the card; one day is picked
    // out in orange.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            c.Fill(Box(26 + col * 21, 60 + row * 18, 14, 12, 3), row == 1 && col == 2 ? Hex(0xff9f1c) : Hex(0xcfd8dc));
    return c;
}

// The side card entry's mark: a phone whose screen has a bar down its side.
Canvas SideCard() {
    Canvas c(128, 128);
    c.Shadow(Box(30, 12, 68, 110, 14), 5, Hex(0x000000, 0.3f));
    c.Fill(Box(30, 8, 68, 110, 14), Hex(0xffffff));
    c.Fill(Box(37, 20, 54, 84, 5), Hex(0x2b3a67));
    c.Fill(Box(37, 20, 20, 84, 5), Hex(0xffcf4a));
    for (int i = 0; i < 3; ++i) c.Fill(Circle({47, 36 + i * 18.0f}, 4), Hex(0xffffff));
    c.Fill(Box(63, 30, 20, 6, 3), Hex(0xffffff, 0.6f));
    c.Fill(Box(63, 44, 14, 6, 3), Hex(0xffffff, 0.4f));
    c.Fill(Circle({64, 111}, 3.5f), Hex(0xcfd8dc));
    return c;
}

// The hot games entry's mark: a game pad.
Canvas GamePad() {
    Canvas c(128, 128);
    // dy moves the whole pad down, so the shadow and the pad share one outline.
    auto pad = [](float dy) -> Shape {
        Shape body = Box(14, 38 + dy, 100, 52, 26), left = Circle({34, 84 + dy}, 18), right = Circle({94, 84 + dy}, 18);
        return [=](P p) { return std::min({body(p), left(p), right(p)}); };
    };
    c.Shadow(pad(4), 5, Hex(0x000000, 0.3f));
    c.Fill(pad(0), Hex(0xffffff));
    c.Fill(Box(28, 60, 24, 8, 2), Hex(0x546e7a));
    c.Fill(Box(36, 52, 8, 24, 2), Hex(0x546e7a));
    const std::pair<P, unsigned> buttons[] = {
        {{90, 54}, 0xe53935}, {{102, 64}, 0x1e88e5}, {{78, 64}, 0xffc62e}, {{90, 74}, 0x43a047}};
    for (auto [at, colour] : buttons) c.Fill(Circle(at, 6), Hex(colour));
    return c;
}

Canvas StarIcon() {
    Canvas c(128, 128);
    c.Shadow(Star({64, 70}, 58, 26, 5), 5, Hex(0x7a4b00, 0.3f));
    c.FillVertical(Star({64, 66}, 58, 26, 5), Hex(0xffe066), Hex(0xf59f00));
    c.Fill(Star({64, 66}, 34, 15, 5), Hex(0xffffff, 0.25f));
    return c;
}

// The age rating badge of the health advice screen.
Canvas AgeBadge(int age, Rgba colour) {
    Canvas c(128, 144);
    c.Fill(Polygon({{64, 4}, {122, 24}, {116, 92}, {64, 140}, {12, 92}, {6, 24}}), Hex(0xffffff));
    // The smaller outline leaves the white one as a border. The top colour is the badge's own,
    // mixed a fifth of the way to white.
    c.FillVertical(Polygon({{64, 12}, {114, 30}, {109, 89}, {64, 131}, {19, 89}, {14, 30}}), Mix(colour, Hex(0xffffff), 0.2f), colour);
    Number(c, age, 64, 40, 46, Hex(0xffffff));
    c.Fill(Box(34, 100, 60, 8, 4), Hex(0xffffff, 0.8f));
    return c;
}

// Default full-screen backgrounds: a sky, a city and a road, each in its own light. A low city
// leaves the upper half calm for titles.
Canvas Backdrop(Rgba skyTop, Rgba skyBottom, Rgba sun, Rgba hills, Rgba city, Rgba road, float cityHeight = 1) {
    const int w = 960, h = 540;
    Canvas c(w, h);
    c.FillVertical(Box(0, 0, w, h), skyTop, skyBottom);
    c.Fill(Circle({720, 150}, 80), Mix(sun, skyBottom, 0.6f));
    c.Fill(Circle({720, 150}, 56), sun);
    // Clouds keep clear of the screens' titles in the upper middle, the sun and the top bar's
    // counters and buttons, so none of them seems to pass through a plate or a word.
    const float clouds[][3] = {{40, 112, 150}, {215, 170, 110}, {840, 112, 96}, {830, 250, 120}};
    for (auto& [x, y, length] : clouds) c.Fill(Box(x, y, length, 26, 13), Hex(0xffffff, 0.55f));
    // Both hills are large circles that rise to y 260; the road drawn later hides everything below
    // 430.
    c.Fill(Circle({180, 520}, 260), hills);
    c.Fill(Circle({760, 560}, 300), Mix(hills, skyBottom, 0.2f));
    // Buildings of fixed, varied heights (no random numbers: the picture is the same every build).
    const int heights[] = {150, 210, 120, 250, 180, 140, 230, 170, 200, 130, 190, 160};
    for (int i = 0; i < 12; ++i) {
        // cityHeight scales only the height above the road: the 250 px building starts at y 180
        // for 1 and at 280 for 0.6. The first and last buildings run over the canvas border.
        float x = i * 82.0f - 10, top = 430.0f - heights[i] * cityHeight;
        // Reaches 10 px below the road's upper edge, so the road covers the rounded lower corners.
        c.Fill(Box(x, top, 70, 440 - top, 4), city);
        // Rows stop before y 410, so the lowest window, 14 px high, ends above the road at 430.
        for (float wy = top + 18; wy < 410; wy += 30)
            for (float wx = x + 12; wx < x + 60; wx += 22) c.Fill(Box(wx, wy, 10, 14, 2), Hex(0xfff3c4, 0.55f));
    }
    c.Fill(Box(0, 430, w, 110), road);
    // Dashes and gaps are 60 px each, which gives eight dashes, the last ending at 920.
    for (float x = 20; x < w; x += 120) c.Fill(Box(x, 482, 60, 8, 4), Hex(0xffffff, 0.8f));
    c.Fill(Box(0, 430, w, 6), Hex(0xffffff, 0.35f));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "Pictures";
    int failures = 0;
    // A failed picture is reported and counted but doesn't stop the rest, so one run names each
    // picture that could not be written.
    auto save = [&](const Canvas& canvas, const std::string& name) {
        if (!canvas.Write(out / (name + ".png"))) {
            std::fprintf(stderr, "icongen: cannot write %s\n", (out / name).string().c_str());
            ++failures;
        }
    };
    save(Coin(), "Coin");
    save(Stamina(), "Stamina");
    save(Lock(), "Lock");
    save(Close(), "Close");
    save(Play(), "Play");
    save(Gift(), "Gift");
    save(Flame(), "Flame");
    save(Gear(), "Gear");
    save(Stopwatch(), "Stopwatch");
    save(Wheel(), "Wheel");
    save(WheelPointer(), "WheelPointer");
    save(Calendar(), "Calendar");
    save(StarIcon(), "Star");
    save(SideCard(), "SideCard");
    save(GamePad(), "GamePad");
    save(AgeBadge(8, Hex(0x43a047)), "Badges/Age8");
    save(AgeBadge(12, Hex(0x1e88e5)), "Badges/Age12");
    save(AgeBadge(16, Hex(0xfb8c00)), "Badges/Age16");
    save(AgeBadge(18, Hex(0xe53935)), "Badges/Age18");
    save(Backdrop(Hex(0x4aa3ff), Hex(0xbfe6ff), Hex(0xfff1a8), Hex(0x6cc070), Hex(0x5b7fa6), Hex(0x44484f)), "Backgrounds/Start");
    save(Backdrop(Hex(0x2b2d6e), Hex(0xff9e6b), Hex(0xffd166), Hex(0x3d5a40), Hex(0x2f3557), Hex(0x2e3036)), "Backgrounds/Loading");
    save(Backdrop(Hex(0x1f5fae), Hex(0x7cc4f5), Hex(0xffe27a), Hex(0x4f9e5a), Hex(0x3c5a80), Hex(0x3b3f47), 0.6f), "Backgrounds/Menu");
    // 0 when every picture was written and 1 when a write failed; 2 is kept for wrong arguments.
    return failures == 0 ? 0 : 1;
}
