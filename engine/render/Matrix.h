#pragma once
// 4 x 4 matrices for the renderer, column-major as OpenGL reads them. The world is left-handed
// (x right, y up, z forward, as the level files are written); the view matrix turns it into
// OpenGL's right-handed eye space by flipping z.
#include <array>

#include "engine/core/Math.h"

namespace engine {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
    const float* data() const { return m.data(); }

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(Vec3 t) {
        Mat4 r;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    static Mat4 Scale(Vec3 s) {
        Mat4 r;
        r.At(0, 0) = s.x;
        r.At(1, 1) = s.y;
        r.At(2, 2) = s.z;
        return r;
    }
    static Mat4 Rotation(Quat q) {
        Mat4 r;
        Vec3 cx = q * Vec3{1, 0, 0}, cy = q * Vec3{0, 1, 0}, cz = q * Vec3{0, 0, 1};
        r.At(0, 0) = cx.x, r.At(1, 0) = cx.y, r.At(2, 0) = cx.z;
        r.At(0, 1) = cy.x, r.At(1, 1) = cy.y, r.At(2, 1) = cy.z;
        r.At(0, 2) = cz.x, r.At(1, 2) = cz.y, r.At(2, 2) = cz.z;
        return r;
    }
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) { return Translation(t) * Rotation(q) * Scale(s); }

    // Eye space for a camera at `position` looking along its rotated +z.
    static Mat4 View(Vec3 position, Quat rotation) {
        Mat4 flip = Scale({1, 1, -1});
        return flip * Rotation(rotation.Inverse()) * Translation(-position);
    }
    // Vertical field of view in degrees; depth to [-1, 1] as both desktop GL and GLES expect.
    static Mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
        Mat4 r;
        float f = 1.0f / std::tan(fovDegrees * kDegToRad * 0.5f);
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        r.At(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
        r.At(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
        r.At(3, 2) = -1;
        r.At(3, 3) = 0;
        return r;
    }
    static Mat4 Ortho(float left, float right, float bottom, float top) {
        Mat4 r;
        r.At(0, 0) = 2 / (right - left);
        r.At(1, 1) = 2 / (top - bottom);
        r.At(2, 2) = -1;
        r.At(0, 3) = -(right + left) / (right - left);
        r.At(1, 3) = -(top + bottom) / (top - bottom);
        return r;
    }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += At(i, k) * o.At(k, j);
                r.At(i, j) = s;
            }
        return r;
    }
    // Homogeneous transform with the divide by w.
    Vec3 TransformPoint(Vec3 p) const {
        float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
        float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
        float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
        float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
        return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
    }
};

}  // namespace engine
