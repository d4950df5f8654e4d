/*
 * Supplies the scenery code with a window picture, a palette of materials and functions that draw
 * ready-made props from boxes, cylinders, cones and spheres. The caller puts the encoded picture
 * in the model's images, passes its index to AddWorldMaterials, and hands the returned indices to
 * the prop functions with a Builder on the same model. Every prop function sets the Builder's
 * frame and material and leaves them changed, so a caller that goes on drawing must set its own
 * again. Props stand at their frame's origin, and the buildings have their front towards local +z.
 */
#pragma once
// Props and buildings of the levels, each drawn into a Builder at a Frame so the level scenery
// can merge hundreds of them into a few primitives.
#include <random>

#include "Geometry.h"
#include "Picture.h"

namespace modelgen {

// The window picture: kColumns x kRows cells of wall with a window in each, white walls so the
// material colour shows, glass dark with a sky glint. A facade takes as many cells as it has
// floors and bays, so no wall needs the picture to repeat.
constexpr int kColumns = 8, kRows = 24, kCellW = 16, kCellH = 12;

// Paints a 128 x 288 picture (8 x 16 by 24 x 12 pixels) and returns it as PNG data. The buffer
// starts at 255 throughout and the loops change only red, green and blue, so the walls stay white
// and the picture stays opaque.
inline std::vector<unsigned char> WindowPicture(bool lit, unsigned seed) {
    int w = kColumns * kCellW, h = kRows * kCellH;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 255);
    std::mt19937 rng(seed);
    for (int cy = 0; cy < kRows; ++cy)
        for (int cx = 0; cx < kColumns; ++cx) {
            // The generator is drawn from only when lit is true, so the seed makes no difference
            // to a daytime picture. Draws of 0 to 54 out of 100 light the window.
            bool on = lit && (rng() % 100) < 55;
            for (int y = 3; y < kCellH - 2; ++y)
                for (int x = 3; x < kCellW - 3; ++x) {
                    unsigned char* p = &rgba[((static_cast<size_t>(cy) * kCellH + y) * w + cx * kCellW + x) * 4];
                    // Integer division steps the glint's edge by a pixel every two rows: 2 pixels
                    // wide in the pane's top row (y = 3), 5 in its bottom row (y = 9).
                    bool glint = x - 3 < (y - 3) / 2 + 2;
                    if (on) p[0] = 255, p[1] = 214, p[2] = 120;
                    else if (glint) p[0] = 120, p[1] = 150, p[2] = 180;
                    else p[0] = 52, p[1] = 70, p[2] = 96;
                }
            // A sill under each window.
            for (int x = 2; x < kCellW - 2; ++x) {
                unsigned char* p = &rgba[((static_cast<size_t>(cy) * kCellH + kCellH - 2) * w + cx * kCellW + x) * 4];
                p[0] = p[1] = p[2] = 205;
            }
        }
    return EncodePng(w, h, rgba);
}

// Indices into the materials of the one model they were added to; they mean nothing in another
// model.
struct WorldMaterials {
    int facade[6], roof[4], concrete, asphalt, white, red, yellow, glass, trunk, leaf[4], pine, metal, dark, lamp, water,
        grass, orange, blue, skin, cloth[3], sand, snow;
};

// Only the six facades carry the picture; the callers pass -1 when their model has none. Snow
// whitens roofs, leaves and grass here, so the prop functions need no snowy case of their own.
inline WorldMaterials AddWorldMaterials(Model& m, int facadeImage, bool snowy = false) {
    WorldMaterials w{};
    const unsigned walls[6] = {0xf1e6d0, 0xd9e4ef, 0xf4c9a8, 0xc9d7c0, 0xe8e8ea, 0xbfc8d6};
    for (int i = 0; i < 6; ++i) {
        Material f = Colour("Facade" + std::to_string(i), walls[i]);
        f.image = facadeImage;
        w.facade[i] = m.AddMaterial(f);
    }
    const unsigned roofs[4] = {0xb5523b, 0x5a5f6b, 0x7a4a3a, 0x3f6f8f};
    for (int i = 0; i < 4; ++i) w.roof[i] = m.AddMaterial(Colour("Roof" + std::to_string(i), snowy ? 0xf4f7fb : roofs[i]));
    w.concrete = m.AddMaterial(Colour("Concrete", 0xa9adb3));
    w.asphalt = m.AddMaterial(Colour("Asphalt", 0x3d4046));
    w.white = m.AddMaterial(Colour("Paint", 0xf2f2ee));
    w.red = m.AddMaterial(Colour("Red", 0xd7263d));
    w.yellow = m.AddMaterial(Colour("Yellow", 0xf2c230));
    w.glass = m.AddMaterial(Colour("GlassTower", 0x5d86ad));
    w.trunk = m.AddMaterial(Colour("Bark", 0x6b4a2e));
    const unsigned leaves[4] = {0x3f8f3a, 0x5aa83e, 0x2f7a45, 0x8bb83a};
    for (int i = 0; i < 4; ++i) w.leaf[i] = m.AddMaterial(Colour("Leaves" + std::to_string(i), snowy ? 0xe6eef2 : leaves[i]));
    w.pine = m.AddMaterial(Colour("Pine", snowy ? 0x4f7a66 : 0x2d6a4a));
    w.metal = m.AddMaterial(Colour("Metal", 0xb9c0c8));
    w.dark = m.AddMaterial(Colour("Dark", 0x2a2d33));
    w.lamp = m.AddMaterial(Glow("Lamp", 0xfff1c4, 1.0f));
    w.water = m.AddMaterial(Colour("Water", 0x2f78b8));
    w.grass = m.AddMaterial(Colour("Grass", snowy ? 0xf0f4f8 : 0x5f9e45));
    w.orange = m.AddMaterial(Colour("Orange", 0xff7a1a));
    w.blue = m.AddMaterial(Colour("Blue", 0x1f5fae));
    w.skin = m.AddMaterial(Colour("Skin", 0xe8b894));
    const unsigned clothes[3] = {0x3b6fd1, 0xd19a3b, 0x6a3bd1};
    for (int i = 0; i < 3; ++i) w.cloth[i] = m.AddMaterial(Colour("Cloth" + std::to_string(i), clothes[i]));
    w.sand = m.AddMaterial(Colour("Sand", 0xd8c38e));
    w.snow = m.AddMaterial(Colour("Snow", 0xf4f7fb));
    return w;
}

// The variant fixes floors, wall colour and roof shape by remainders, so equal variants look
// alike. It must not be negative, since the remainders index arrays.
inline void House(Builder& b, const WorldMaterials& w, Frame f, int variant, float width, float depth) {
    b.At(f);
    float floors = 1 + variant % 2, h = floors * 3.0f;
    // The last three arguments are shares of the picture: one column per 3.2 m of wall and one row
    // per floor. A front 9.6 m wide takes 3 of 8 columns, 0.375, and two floors take 2 of 24 rows.
    b.Use(w.facade[variant % 6]).FacadeBox({-width / 2, 0, -depth / 2}, {width / 2, h, depth / 2}, width / 3.2f / kColumns,
                                           depth / 3.2f / kColumns, floors / kRows);
    b.Use(w.roof[variant % 4]);
    if (variant % 3 == 2) {
        b.Box({-width / 2 - 0.3f, h, -depth / 2 - 0.3f}, {width / 2 + 0.3f, h + 0.4f, depth / 2 + 0.3f});  // flat roof
    } else {
        b.Prism(-width / 2 - 0.4f, width / 2 + 0.4f, h, h + width * 0.38f, -depth / 2 - 0.4f, depth / 2 + 0.4f, 0);
        // The chimney starts at the wall top, inside the roof, and stays just under the ridge: on
        // a 10 m house it rises 3.5 m against 3.8 m.
        b.Use(w.concrete).Box({width * 0.2f, h, -0.4f}, {width * 0.2f + 0.7f, h + width * 0.35f, 0.4f});  // chimney
    }
    b.Use(w.dark).Box({-0.55f, 0, depth / 2}, {0.55f, 2.1f, depth / 2 + 0.05f});  // door
}

inline void Tower(Builder& b, const WorldMaterials& w, Frame f, int variant, float width, float depth, float floors) {
    b.At(f);
    float h = floors * 3.2f;
    // The picture has 24 rows, so a taller tower stretches them: 25 floors show 24 rows over 80 m.
    // The columns are capped in the same way, at a width of 24 m.
    float rows = std::min(floors, float(kRows));
    int mat = variant % 3 == 0 ? w.glass : w.facade[(variant + 1) % 6];
    if (variant % 3 == 0) {
        b.Use(mat).Box({-width / 2, 0, -depth / 2}, {width / 2, h, depth / 2});
        // Mullions on a glass tower: bands every few floors.
        b.Use(w.metal);
        // The bands stand 0.1 m proud of the glass so that they show. With 18 floors (57.6 m) they
        // sit at 12.8, 25.6, 38.4 and 51.2 m.
        for (float y = 3.2f * 4; y < h; y += 3.2f * 4) b.Box({-width / 2 - 0.1f, y, -depth / 2 - 0.1f}, {width / 2 + 0.1f, y + 0.4f, depth / 2 + 0.1f});
    } else {
        b.Use(mat).FacadeBox({-width / 2, 0, -depth / 2}, {width / 2, h, depth / 2}, std::min(1.0f, width / 3.0f / kColumns),
                             std::min(1.0f, depth / 3.0f / kColumns), rows / kRows);
    }
    // The 1 m inset on each side needs a width and depth above 2 m, or the box turns inside out.
    b.Use(w.dark).Box({-width / 2 + 1, h, -depth / 2 + 1}, {width / 2 - 1, h + 1.5f, depth / 2 - 1});
    if (variant % 2) b.Use(w.metal).Cylinder({0, h + 4, 0}, 0.2f, 2.5f, 1, 6);
}

inline void Shop(Builder& b, const WorldMaterials& w, Frame f, int variant, float width) {
    b.At(f);
    float depth = 9, h = 4.2f;
    b.Use(w.facade[(variant + 3) % 6]).Box({-width / 2, 0, -depth / 2}, {width / 2, h, depth / 2});
    b.Use(w.glass).Box({-width / 2 + 0.6f, 0.4f, depth / 2}, {width / 2 - 0.6f, 2.8f, depth / 2 + 0.05f});  // shop window
    const int awnings[4] = {w.red, w.blue, w.yellow, w.orange};
    b.Use(awnings[variant % 4]).Tapered({-width / 2, 2.9f, depth / 2}, {width / 2, 3.3f, depth / 2 + 1.6f}, 0, 1.2f, 0);
    // One step further round the awning colours, so the sign never matches the awning below it.
    b.Use(awnings[(variant + 1) % 4]).Box({-width / 2 + 1, 3.4f, depth / 2}, {width / 2 - 1, 4.1f, depth / 2 + 0.15f});  // sign
    b.Use(w.roof[1]).Box({-width / 2 - 0.2f, h, -depth / 2 - 0.2f}, {width / 2 + 0.2f, h + 0.3f, depth / 2 + 0.2f});
}

inline void RoundTree(Builder& b, const WorldMaterials& w, Frame f, float size, int variant) {
    b.At(f);
    // A cylinder is placed by its centre and half its length, so equal values put the foot at y =
    // 0.
    b.Use(w.trunk).Cylinder({0, 1.3f * size, 0}, 0.22f * size, 1.3f * size, 1, 6);
    b.Use(w.leaf[variant % 4]).Sphere({0, 3.4f * size, 0}, 1.7f * size, 4, 7, 0.9f);
    // Still in the leaf material chosen above.
    if (variant % 2) b.Sphere({0.8f * size, 2.8f * size, 0.4f * size}, 1.1f * size, 3, 6);
}

inline void PineTree(Builder& b, const WorldMaterials& w, Frame f, float size) {
    b.At(f);
    b.Use(w.trunk).Cylinder({0, 0.8f * size, 0}, 0.2f * size, 0.8f * size, 1, 5);
    b.Use(w.pine);
    // Each tier starts below the tip of the one beneath, leaving no gap: the first ends at 3.8 and
    // the second starts at 2.6, times size.
    b.Cone({0, 1.2f * size, 0}, 1.7f * size, 2.6f * size, 7);
    b.Cone({0, 2.6f * size, 0}, 1.3f * size, 2.3f * size, 7);
    b.Cone({0, 3.9f * size, 0}, 0.9f * size, 2.0f * size, 7);
}

inline void Poplar(Builder& b, const WorldMaterials& w, Frame f, float size) {
    b.At(f);
    b.Use(w.trunk).Cylinder({0, 0.8f * size, 0}, 0.16f * size, 0.8f * size, 1, 5);
    b.Use(w.leaf[2]).Cylinder({0, 3.6f * size, 0}, 0.9f * size, 2.6f * size, 1, 7, 0.25f * size);
}

// A street lamp beside the road: the post stands on the field below the deck, the arm reaches over
// the lane and the lamp head glows.
inline void StreetLamp(Builder& b, const WorldMaterials& w, Frame f, float roadHeight) {
    b.At(f);
    b.Use(w.dark).Box({-0.1f, 0, -0.1f}, {0.1f, roadHeight + 6.5f, 0.1f});
    // The arm points to local -x, so for a lamp on the left of the road the caller turns the frame
    // by 180 degrees.
    b.Box({-2.3f, roadHeight + 6.3f, -0.07f}, {0.1f, roadHeight + 6.48f, 0.07f});
    b.Use(w.lamp).Box({-2.6f, roadHeight + 6.1f, -0.22f}, {-1.9f, roadHeight + 6.35f, 0.22f});
}

// The paint is a material index, not a colour, and may be one the caller added itself, as the
// accident scene does for its wreck.
inline void Car(Builder& b, const WorldMaterials& w, Frame f, int paint, bool wrecked = false) {
    b.At(f);
    b.Use(paint).Box({-0.85f, 0.3f, -2.1f}, {0.85f, 0.95f, 2.1f});
    if (wrecked) {
        b.Use(paint).Tapered({-0.8f, 0.95f, -1.6f}, {0.8f, 1.3f, 0.4f}, 0.25f, 0.5f, 0.3f);  // crushed roof
        // Slightly larger than the body at the sides and nose, so the dark front covers the paint
        // instead of sharing its surface.
        b.Use(w.dark).Box({-0.86f, 0.3f, 1.6f}, {0.86f, 0.7f, 2.15f});
    } else {
        b.Use(w.glass).Tapered({-0.8f, 0.95f, -1.5f}, {0.8f, 1.5f, 0.9f}, 0.1f, 0.5f, 0.3f);
        b.Use(paint).Box({-0.66f, 1.48f, -1.1f}, {0.66f, 1.54f, 0.3f});
    }
    // Seen from a passing deck, square tyres read as tyres and cost a tenth of round ones.
    b.Use(w.dark);
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.35f, 1.35f}) b.Box({x - 0.12f, 0, z - 0.3f}, {x + 0.12f, 0.6f, z + 0.3f});
}

inline void Cone(Builder& b, const WorldMaterials& w, Frame f) {
    b.At(f);
    b.Use(w.dark).Box({-0.3f, 0, -0.3f}, {0.3f, 0.06f, 0.3f});
    b.Use(w.orange).Cylinder({0, 0.4f, 0}, 0.22f, 0.34f, 1, 8, 0.05f);
    b.Use(w.white).Cylinder({0, 0.42f, 0}, 0.145f, 0.07f, 1, 8, 0.12f);
}

inline void Barrier(Builder& b, const WorldMaterials& w, Frame f, float width) {
    b.At(f);
    for (float x : {-width / 2 + 0.2f, width / 2 - 0.2f}) b.Use(w.dark).Box({x - 0.06f, 0, -0.06f}, {x + 0.06f, 1.1f, 0.06f});
    // Stripes are about 0.6 m wide and stretched to fill the width: 2.6 m gives 4 stripes of 0.65
    // m. There are at least two, so both colours appear.
    int stripes = std::max(2, int(width / 0.6f));
    for (int i = 0; i < stripes; ++i) {
        float x0 = -width / 2 + width * i / stripes, x1 = -width / 2 + width * (i + 1) / stripes;
        b.Use(i % 2 ? w.white : w.red).Box({x0, 0.7f, -0.05f}, {x1, 1.05f, 0.05f});
    }
}

// One of the injured, lying on a stretcher.
inline void Stretcher(Builder& b, const WorldMaterials& w, Frame f, int cloth) {
    b.At(f);
    b.Use(w.metal);
    for (float x : {-0.3f, 0.3f})
        for (float z : {-0.9f, 0.9f}) b.Box({x - 0.03f, 0, z - 0.03f}, {x + 0.03f, 0.5f, z + 0.03f});
    b.Use(w.white).Box({-0.35f, 0.5f, -1.0f}, {0.35f, 0.58f, 1.0f});
    b.Use(w.cloth[cloth % 3]).Box({-0.25f, 0.58f, -0.75f}, {0.25f, 0.8f, 0.55f});  // body under the blanket
    // The head's lowest point is at 0.57 m, below the pillow's top at 0.66 m, so it rests in the
    // pillow.
    b.Use(w.skin).Sphere({0, 0.72f, 0.75f}, 0.15f, 4, 7);
    b.Use(w.white).Box({-0.2f, 0.6f, 0.55f}, {0.2f, 0.66f, 0.95f});  // pillow
}

// Runs from a to c, which should be level: the heading uses x and z only, and the rail stays at
// a's height. The height is added to a.y, so pass the deck height with points on the ground, or 0
// with points on the deck.
inline void GuardRail(Builder& b, const WorldMaterials& w, V3 a, V3 c, float height) {
    V3 d = c - a;
    float length = Length(d);
    Frame f{a, std::atan2(d.x, d.z) * 180 / kPi};
    b.At(f);
    b.Use(w.metal).Box({-0.06f, height + 0.45f, 0}, {0.06f, height + 0.75f, length});
    b.Use(w.dark);
    // Posts stand every 8 m from a, with none placed specially at c: a 20 m rail has them at 0, 8
    // and 16 m.
    for (float z = 0; z < length; z += 8) b.Box({-0.07f, height, z - 0.07f}, {0.07f, height + 0.8f, z + 0.07f});
}

}  // namespace modelgen
