/*
 * Draws a Model's triangles on the CPU and saves them as an RGBA PNG, and apart from that packs
 * raw RGBA pixels into a PNG in memory. Drawing takes two passes: the first turns, lights and
 * stores the triangles while measuring their bounds, since the scale that fits them is known only
 * once all are seen. The second fills them through a depth buffer over a shadow laid down
 * beforehand, at three times the size each way, and the result is averaged down.
 */
#pragma once
// Renders a model into a picture with a small software rasteriser, so the shop and the garage
// show the very vehicles the levels drive without needing a GPU at build time: a three-quarter
// view from the front left, sun and sky light, a soft shadow on the ground, transparent around.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "Geometry.h"

namespace modelgen {

inline std::vector<unsigned char> EncodePng(int w, int h, const std::vector<unsigned char>& rgba) {
    // Stays empty if encoding fails, as stb then never calls the callback; that is the only sign
    // of failure the caller gets.
    std::vector<unsigned char> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* v = static_cast<std::vector<unsigned char>*>(context);
            v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

inline bool RenderPicture(const Model& model, int width, int height, const std::filesystem::path& file) {
    constexpr int kSuper = 3;
    int W = width * kSuper, H = height * kSuper;
    // View: from front left, a little above.
    const float yaw = 38 * kPi / 180, pitch = 14 * kPi / 180;
    // x: depth (the camera stands on the vehicle's left, -x), y: up, z: across the picture.
    auto view = [&](V3 p) {
        float c = std::cos(yaw), s = std::sin(yaw);
        V3 q{p.x * c - p.z * s, p.y, p.x * s + p.z * c};
        float cp = std::cos(pitch), sp = std::sin(pitch);
        // Greater depth lifts a point by sin 14°, about 0.24 per unit, so upper faces come into
        // sight.
        return V3{q.x * cp - q.y * sp, q.y * cp + q.x * sp, q.z};
    };
    // Corners are in view space, x being depth; one colour serves the whole face.
    struct Tri {
        V3 a, b, c;
        std::array<float, 3> colour;
    };
    std::vector<Tri> tris;
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    const V3 sun = Normalized({-0.4f, 0.8f, 0.45f});
    for (auto& node : model.nodes)
        for (auto& [material, vertices] : node.primitives) {
            const Material& m = model.materials[material];
            for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
                V3 n = vertices[i].normal;
                // Worked out in the model's own space, so the light doesn't turn with the view. A
                // face pointing straight down gets 0.42, one pointing straight up about 0.42 + 0.2
                // + 0.44 = 1.06.
                float light = 0.42f + 0.2f * (n.y * 0.5f + 0.5f) + 0.55f * std::max(0.0f, Dot(n, sun));
                std::array<float, 3> colour;
                for (int k = 0; k < 3; ++k) colour[k] = std::min(1.0f, m.base[k] * light + m.emission[k] * 0.6f);
                Tri t{view(vertices[i].position + node.translation), view(vertices[i + 1].position + node.translation),
                      view(vertices[i + 2].position + node.translation), colour};
                for (V3 p : {t.a, t.b, t.c}) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
                tris.push_back(t);
            }
        }
    // Fit with a margin, keeping the vehicle's proportions; the shadow needs room below.
    float scale = std::min(W * 0.86f / (hi.z - lo.z), H * 0.78f / (hi.y - lo.y));
    // Centres the bounds across the picture and puts their middle 56% of the way down. Rows count
    // downwards, hence the minus on y in `screen`.
    float ox = W / 2.0f - (lo.z + hi.z) / 2 * scale, oy = H * 0.56f + (lo.y + hi.y) / 2 * scale;
    auto screen = [&](V3 p) { return V3{ox + p.z * scale, oy - p.y * scale, p.x}; };

    std::vector<float> depth(static_cast<size_t>(W) * H, std::numeric_limits<float>::max());
    std::vector<float> rgba(static_cast<size_t>(W) * H * 4, 0);
    // The shadow: a soft ellipse under the wheels.
    float shadowY = oy - lo.y * scale + 0.02f * H, shadowRx = (hi.z - lo.z) * scale * 0.5f, shadowRy = H * 0.06f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float dx = (x - W / 2.0f) / shadowRx, dy = (y - shadowY) / shadowRy;
            float d = dx * dx + dy * dy;
            // Only alpha is written, so the shadow is black, 0.35 at its centre and fading to 0 at
            // the rim. Depth is left alone, so any triangle covers it.
            if (d < 1) rgba[(static_cast<size_t>(y) * W + x) * 4 + 3] = 0.35f * (1 - d);
        }
    for (auto& t : tris) {
        V3 a = screen(t.a), b = screen(t.b), c = screen(t.c);
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-6f) continue;
        int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))), x1 = std::min(W - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))), y1 = std::min(H - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                // Dividing by the signed area makes the weights positive inside for either
                // winding, so back faces are drawn too and depth alone hides them.
                float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float z = w0 * a.z + w1 * b.z + w2 * c.z;
                size_t i = static_cast<size_t>(y) * W + x;
                if (z >= depth[i]) continue;
                depth[i] = z;
                // Alpha is 1 whatever the material's own, so see-through materials come out solid.
                rgba[i * 4] = t.colour[0], rgba[i * 4 + 1] = t.colour[1], rgba[i * 4 + 2] = t.colour[2], rgba[i * 4 + 3] = 1;
            }
    }
    // Down to size, averaging premultiplied colour so edges blend into the transparency.
    std::vector<unsigned char> out(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum[4] = {};
            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx) {
                    const float* p = &rgba[((static_cast<size_t>(y) * kSuper + sy) * W + x * kSuper + sx) * 4];
                    for (int k = 0; k < 3; ++k) sum[k] += p[k] * p[3];
                    sum[3] += p[3];
                }
            unsigned char* o = &out[(static_cast<size_t>(y) * width + x) * 4];
            float alpha = sum[3] / (kSuper * kSuper);
            // Dividing by summed alpha undoes the premultiplying, as PNG stores plain colour. With
            // 3 of 9 samples pure red and the rest empty, red is 3 / 3, giving 255, and alpha 3 /
            // 9, giving 85.
            for (int k = 0; k < 3; ++k) o[k] = static_cast<unsigned char>(std::clamp(sum[3] > 0 ? sum[k] / sum[3] : 0.0f, 0.0f, 1.0f) * 255 + 0.5f);
            o[3] = static_cast<unsigned char>(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
        }
    std::filesystem::create_directories(file.parent_path());
    return stbi_write_png(file.string().c_str(), width, height, 4, out.data(), width * 4) != 0;
}

}  // namespace modelgen
