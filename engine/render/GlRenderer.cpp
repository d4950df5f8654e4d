#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlShared.h"
#include "engine/render/Mesh.h"
#include "engine/render/UiPass.h"

namespace engine {
namespace {

// Faces are flat (one normal per face), so what light a face takes from the sun's angle and from
// the sky is the same at its three corners as anywhere inside: it is worked out per vertex, and
// only what varies over a face (the shadow, point lights, fog) per fragment.
const char* kMeshVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in float aShade;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec3 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
out vec3 vBase;     // the surface's colour, shaded
out vec3 vAmbient;  // the sky-over-ground hemisphere's light on it
out float vSun;     // how squarely it faces the sun
#if POINT_LIGHTS > 0 || FOG
out vec3 vWorld;
#endif
#if POINT_LIGHTS > 0
out vec3 vNormal;
#endif
#if TEXTURED
out vec2 vUv;
#endif
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
out vec3 vShadow;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
#if POINT_LIGHTS > 0 || FOG
    vWorld = world.xyz;
#endif
#if POINT_LIGHTS > 0
    vNormal = n;
#endif
#if TEXTURED
    vUv = aUv;
#endif
    // Shades are picked like colours, on screen.
    vBase = uColor * (aShade * aShade);
    vAmbient = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
    vSun = max(dot(n, -uSunDirection), 0.0);
#if SHADOWS
    // Looked up a little off the surface, so a face does not shade itself in stripes.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Light in linear terms: a sun (dimmed where the shadow map says something stands between),
// a sky-over-ground hemisphere for the rest, point lights, a surface's own glow; far away the
// colour fades into the sky behind it, and the sum is encoded for the screen (gamma 2). Compiled once
// per combination of point-light count, picture, fog and shadow a frame needs: a loop or a
// lookup that a level does not use costs every fragment on a software rasteriser.
//
// Work that only a few fragments need sits in a loop that runs zero or more times rather than
// behind an if: a software rasteriser shades a block of pixels at once and runs both sides of an
// if for all of them, but leaves a loop as soon as no pixel of the block wants another turn.
const char* kMeshFragment = R"(
in vec3 vBase;
in vec3 vAmbient;
in float vSun;
uniform float uAlpha;
uniform vec3 uEmission;
uniform vec3 uSunColor;
#if POINT_LIGHTS > 0 || FOG
in vec3 vWorld;
#endif
#if POINT_LIGHTS > 0
in vec3 vNormal;
uniform vec3 uPointPosition[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
uniform float uPointReach[POINT_LIGHTS];  // one over the range
#endif
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if FOG
uniform vec3 uCameraPosition;
uniform vec2 uFog;
uniform vec3 uHorizon;
uniform vec3 uZenith;
SKY_FUNCTION
#endif
#if SHADOWS
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
in vec3 vShadow;
#endif
out vec4 fragColor;
#if SHADOWS
// One filtered tap decides most fragments: wholly lit or wholly shaded. Only near an edge do
// four more, a texel and a half apart, fade it over a few texels instead of a step. Past the
// map's edge everything is sunlit, reached gradually.
float Sunlit() {
    vec2 edge = abs(vShadow.xy - 0.5);
    float outside = smoothstep(0.44, 0.5, max(edge.x, edge.y));
    float s = vShadow.z < 1.0 ? texture(uShadowMap, vShadow) : 1.0;
    int taps = s > 0.0 && s < 1.0 && outside < 1.0 ? 4 : 0;
    float o = uShadowTexel * 0.75, around = 0.0;
    for (int i = 0; i < taps; ++i) {
        vec2 d = vec2((i & 1) == 0 ? -o : o, i < 2 ? -o : o);
        around += texture(uShadowMap, vec3(vShadow.xy + d, vShadow.z));
    }
    if (taps > 0) s = (s + around) * 0.2;
    return mix(s, 1.0, outside);
}
#endif
void main() {
    vec4 base = vec4(vBase, uAlpha);
#if TEXTURED
    vec4 picture = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    base *= vec4(picture.rgb * picture.rgb, picture.a);
#endif
    float sun = vSun;
#if SHADOWS
    if (sun > 0.0) sun *= Sunlit();
#endif
    vec3 light = vAmbient + uSunColor * sun;
#if POINT_LIGHTS > 0
    // Every light is worked out for every fragment, so each costs as little as it can: one
    // inverse square root gives both the distance and the direction.
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPosition[i] - vWorld;
        float square = dot(d, d);
        float inverse = inversesqrt(max(square, 1e-8));
        float fade = clamp(1.0 - square * inverse * uPointReach[i], 0.0, 1.0);
        light += uPointColor[i] * (fade * fade * max(dot(vNormal, d) * inverse, 0.0));
    }
#endif
    vec3 colour = base.rgb * light + uEmission;
#if FOG
    vec3 look = vWorld - uCameraPosition;
    float distance = length(look);
    float f = clamp((distance - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    colour = mix(colour, Sky(look / max(distance, 0.0001)), f);
#endif
    fragColor = vec4(sqrt(colour), base.a);
}
)";

// Where no surface is: the sky, from the fog's colour at the horizon up to the camera's
// background colour overhead. Drawn after the opaque surfaces at the far plane, so only the
// pixels they left are shaded.
const char* kSkyVertex = R"(
in vec2 aPosition;
uniform vec3 uRight;    // the camera's right, per unit of screen x (-1..1)
uniform vec3 uUp;       // its up, per unit of screen y
uniform vec3 uForward;
out vec3 vLook;
void main() {
    vLook = uForward + uRight * aPosition.x + uUp * aPosition.y;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vLook;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
SKY_FUNCTION
void main() {
    fragColor = vec4(sqrt(Sky(normalize(vLook))), 1.0);
}
)";

// The sky's colour seen in a direction (linear light): the horizon colour up to a little above
// eye level, then easing into the zenith colour.
const char* kSkyFunction = R"(
vec3 Sky(vec3 direction) {
    float t = clamp(direction.y * 2.2, 0.0, 1.0);
    return mix(uHorizon, uZenith, t * (2.0 - t));
}
)";

const char* kDepthVertex = R"(
in vec3 aPosition;
uniform mat4 uLightViewProjection;
uniform mat4 uModel;
void main() {
    gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

const char* kDepthFragment = R"(
void main() {}
)";

// Inverse transpose of the upper 3 x 3, column-major, for normals under non-uniform scale.
std::array<float, 9> NormalMatrix(const Mat4& m) {
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-12f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float k = 1 / det;
    // (M^-1)^T = cofactor matrix / det, where A, B, C are the cofactors of the first row, D, E, F
    // the second's, G, H, I the third's; stored column-major, so a column holds one of each.
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    return {A * k, D * k, G * k, B * k, E * k, H * k, C * k, F * k, I * k};
}

struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection, model, normalMatrix, color, alpha, emission, texture, sunDirection, sunColor, skyLight, groundLight;
    GLint pointPosition, pointColor, pointReach, cameraPosition, fog, horizon, zenith;
    GLint shadowMatrix, shadowOffset, shadowMap, shadowTexel;
};

struct MeshVariant {
    int pointLights = 0;
    bool textured = false, fog = false, shadows = false;
    int Key() const { return pointLights | (textured ? 16 : 0) | (fog ? 32 : 0) | (shadows ? 64 : 0); }
};

std::string WithSky(const char* source) {
    std::string text = source;
    text.replace(text.find("SKY_FUNCTION"), 12, kSkyFunction);
    return text;
}

MeshProgram LinkMeshProgram(MeshVariant v) {
    auto flag = [](const char* name, int value) { return std::string("#define ") + name + " " + std::to_string(value) + "\n"; };
    std::string defines = flag("POINT_LIGHTS", v.pointLights) + flag("TEXTURED", v.textured) + flag("FOG", v.fog) +
                          flag("SHADOWS", v.shadows);
    static const std::string fragment = WithSky(kMeshFragment);
    MeshProgram p;
    p.id = Link(defines, kMeshVertex, fragment.c_str(), {"aPosition", "aNormal", "aUv", "aShade"});
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProjection = at("uViewProjection"), p.model = at("uModel"), p.normalMatrix = at("uNormalMatrix");
    p.color = at("uColor"), p.alpha = at("uAlpha"), p.emission = at("uEmission"), p.texture = at("uTexture");
    p.sunDirection = at("uSunDirection"), p.sunColor = at("uSunColor");
    p.skyLight = at("uSkyLight"), p.groundLight = at("uGroundLight");
    p.pointPosition = at("uPointPosition"), p.pointColor = at("uPointColor"), p.pointReach = at("uPointReach");
    p.cameraPosition = at("uCameraPosition"), p.fog = at("uFog"), p.horizon = at("uHorizon"), p.zenith = at("uZenith");
    p.shadowMatrix = at("uShadowMatrix"), p.shadowOffset = at("uShadowOffset");
    p.shadowMap = at("uShadowMap"), p.shadowTexel = at("uShadowTexel");
    return p;
}

// A transform that mirrors (an odd number of negative scales) turns every face's winding round.
bool Mirrors(const Mat4& m) {
    float det = m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
                m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
                m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
    return det < 0;
}

// Faces are wound counter-clockwise about their outward normal in the game's left-handed world,
// which both the camera's and the sun's projections show clockwise on screen. Only the outward
// side of a face is drawn: a closed shape's far side is hidden behind its near side anyway, and a
// software rasteriser spends a good part of a frame setting up and shading it.
class FaceCulling {
public:
    void Begin() {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        mirrored_ = false;
    }
    void For(const Mat4& model) {
        bool mirrored = Mirrors(model);
        if (mirrored == mirrored_) return;
        mirrored_ = mirrored;
        glFrontFace(mirrored ? GL_CCW : GL_CW);
    }
    static void End() {
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }

private:
    bool mirrored_ = false;
};

// The six planes of a view-projection's clip volume, pointing inwards (normalised).
struct ViewPlanes {
    float plane[6][4];
    explicit ViewPlanes(const Mat4& m) {
        for (int i = 0; i < 6; ++i) {
            int row = i / 2;
            float sign = i % 2 ? -1.0f : 1.0f;
            float* p = plane[i];
            for (int col = 0; col < 4; ++col) p[col] = m.At(3, col) + sign * m.At(row, col);
            float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (length > 0)
                for (int col = 0; col < 4; ++col) p[col] /= length;
        }
    }
    bool Sees(Vec3 centre, float radius) const {
        for (const auto& p : plane)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
};

// A sphere round the mesh's bounds under the draw's transform (its longest axis scale).
float BoundingRadius(const MeshDraw& d) {
    Vec3 half = (d.mesh->boundsMax - d.mesh->boundsMin) * 0.5f;
    float scale = 0;
    for (int col = 0; col < 3; ++col)
        scale = std::max(scale, Vec3{d.model.At(0, col), d.model.At(1, col), d.model.At(2, col)}.Length());
    return half.Length() * scale;
}

struct SkyProgram {
    GLuint id = 0;
    GLint right, up, forward, horizon, zenith;
};

struct DepthProgram {
    GLuint id = 0;
    GLint lightViewProjection, model;
};

// Colours are picked as they look on screen; light adds up in linear terms. A gamma of 2 (a
// square one way, a square root back) instead of the screen's 2.2: the difference hardly shows,
// and a software rasteriser pays for a pow on every fragment.
Vec3 Linear(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }
// A light may be brighter than white (colour x intensity): its hue is converted, its strength kept.
Vec3 LinearLight(Color c) {
    float k = std::max({1.0f, c.r, c.g, c.b});
    return Linear({c.r / k, c.g / k, c.b / k}) * k;
}

// The sun's shadow map covers a square this many metres across, centred a little ahead of the
// camera, in this many texels a side: about 8 cm a texel, softened by the filter.
constexpr int kShadowSize = 1024;
constexpr float kShadowRadius = 40;
constexpr float kShadowDepth = 150;  // metres towards and away from the sun around the centre

// World to the sun's clip space, for a square of kShadowRadius around `focus`, moved only in
// whole texels so the shadows of still things do not crawl as the camera moves.
Mat4 SunViewProjection(Vec3 direction, Vec3 focus) {
    Vec3 d = direction.Normalized();
    Vec3 up = std::fabs(d.y) > 0.99f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 right = Vec3::Cross(up, d).Normalized();
    Vec3 top = Vec3::Cross(d, right);
    const float texel = 2 * kShadowRadius / kShadowSize;
    float x = std::floor(Vec3::Dot(focus, right) / texel) * texel;
    float y = std::floor(Vec3::Dot(focus, top) / texel) * texel;
    float z = Vec3::Dot(focus, d);
    Mat4 m;
    auto row = [&](int r, Vec3 axis, float offset, float scale) {
        m.At(r, 0) = axis.x / scale, m.At(r, 1) = axis.y / scale, m.At(r, 2) = axis.z / scale, m.At(r, 3) = -offset / scale;
    };
    row(0, right, x, kShadowRadius);
    row(1, top, y, kShadowRadius);
    row(2, d, z, kShadowDepth);
    return m;
}

// The same, into the map's texture space (0..1 on every axis).
Mat4 SunTextureMatrix(const Mat4& clip) {
    Mat4 m = clip;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.At(r, c) = 0.5f * clip.At(r, c) + 0.5f * clip.At(3, c);
    return m;
}

}  // namespace

struct GlRenderer::Impl {
    const bool desktop = epoxy_is_desktop_gl();
    std::map<int, MeshProgram> meshPrograms;
    SkyProgram sky;
    DepthProgram depth;
    GLuint skyVao = 0, skyVbo = 0;
    GLuint shadowFramebuffer = 0, shadowMap = 0;
    // Drawn by index, each distinct corner once: the camera's pass through `vao`, the sun's
    // through `depthVao`, whose indices share every corner in the same place (only the position
    // reaches the depth shader). Both index lists live in one buffer, the sun's after the camera's.
    struct GpuMesh {
        GLuint vao = 0, depthVao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        const void* depthIndices = nullptr;  // byte offset into `ibo`
        void Draw() const {
            glBindVertexArray(vao);
            glDrawElements(GL_TRIANGLES, count, indexType, nullptr);
        }
        void DrawDepth() const {
            glBindVertexArray(depthVao);
            glDrawElements(GL_TRIANGLES, count, indexType, depthIndices);
        }
    };
    std::map<const Mesh*, GpuMesh> meshes;
    GlTextures textures;
    UiPass ui;
    long long frames = 0;
    struct Opaque {
        float depth;
        const MeshDraw* draw;
        Vec3 centre;  // of its bounding sphere, in the world
        float radius;
        bool seen;    // inside the camera's view
    };
    std::vector<Opaque> opaque;

    explicit Impl(Font& font) : ui(font, textures) {}

    ~Impl() {
        for (auto& [mesh, gpu] : meshes) DeleteMesh(gpu);
        for (auto& [key, program] : meshPrograms) glDeleteProgram(program.id);
        glDeleteProgram(sky.id);
        glDeleteProgram(depth.id);
        glDeleteVertexArrays(1, &skyVao);
        glDeleteBuffers(1, &skyVbo);
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &shadowMap);
    }

    // The sky, the shadow map and their programs wait for the first frame with a camera: the
    // screens before it (the consent dialog first of all) are only UI, and on a software
    // rasteriser every program is a compile the player would wait for.
    bool scenePrepared = false;
    void PrepareScene() {
        if (scenePrepared) return;
        scenePrepared = true;
        static const std::string skyFragment = WithSky(kSkyFragment);
        sky.id = Link("", kSkyVertex, skyFragment.c_str(), {"aPosition"});
        sky.right = glGetUniformLocation(sky.id, "uRight"), sky.up = glGetUniformLocation(sky.id, "uUp");
        sky.forward = glGetUniformLocation(sky.id, "uForward");
        sky.horizon = glGetUniformLocation(sky.id, "uHorizon"), sky.zenith = glGetUniformLocation(sky.id, "uZenith");
        // One triangle over the whole screen.
        const float corners[6] = {-1, -1, 3, -1, -1, 3};
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &skyVbo);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);

        depth.id = Link("", kDepthVertex, kDepthFragment, {"aPosition"});
        depth.lightViewProjection = glGetUniformLocation(depth.id, "uLightViewProjection");
        depth.model = glGetUniformLocation(depth.id, "uModel");
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        SetSampling(true);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("renderer: no shadow map on this driver");
            glDeleteFramebuffers(1, &shadowFramebuffer);
            shadowFramebuffer = 0;
        }
    }

    const MeshProgram& MeshProgramFor(MeshVariant variant) {
        auto it = meshPrograms.find(variant.Key());
        if (it == meshPrograms.end()) it = meshPrograms.emplace(variant.Key(), LinkMeshProgram(variant)).first;
        return it->second;
    }

    static void DeleteMesh(GpuMesh& gpu) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteVertexArrays(1, &gpu.depthVao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }

    const GpuMesh& Upload(const Mesh* mesh) {
        auto it = meshes.find(mesh);
        if (it != meshes.end()) return it->second;
        const SharedCorners shared = ShareCorners(mesh->vertices);
        GpuMesh gpu;
        gpu.count = static_cast<GLsizei>(shared.indices.size());
        // Two bytes an index where the corners allow: half the index traffic of four.
        const bool narrow = shared.vertices.size() <= 0xFFFF;
        gpu.indexType = narrow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        const size_t indexBytes = narrow ? 2 : 4, listBytes = shared.indices.size() * indexBytes;
        std::vector<unsigned char> indices(2 * listBytes);
        auto put = [&](const std::vector<std::uint32_t>& list, unsigned char* to) {
            for (std::uint32_t i : list) {
                if (narrow) {
                    const auto small = static_cast<std::uint16_t>(i);
                    std::memcpy(to, &small, 2);
                } else {
                    std::memcpy(to, &i, 4);
                }
                to += indexBytes;
            }
        };
        put(shared.indices, indices.data());
        put(shared.positionIndices, indices.data() + listBytes);
        gpu.depthIndices = reinterpret_cast<const void*>(listBytes);

        glGenBuffers(1, &gpu.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shared.vertices.size() * sizeof(MeshVertex)),
                     shared.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &gpu.ibo);
        auto attribute = [](GLuint index, int size, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offset));
        };
        glGenVertexArrays(1, &gpu.vao);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size()), indices.data(), GL_STATIC_DRAW);
        attribute(0, 3, offsetof(MeshVertex, position));
        attribute(1, 3, offsetof(MeshVertex, normal));
        attribute(2, 2, offsetof(MeshVertex, uv));
        attribute(3, 1, offsetof(MeshVertex, shade));
        glGenVertexArrays(1, &gpu.depthVao);
        glBindVertexArray(gpu.depthVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        attribute(0, 3, offsetof(MeshVertex, position));
        glBindVertexArray(0);
        return meshes.emplace(mesh, gpu).first->second;
    }

    // Depth as the sun sees the opaque surfaces that cast shadows. Says whether any did.
    bool DrawShadowMap(const RenderFrame& frame, const Mat4& sunClip, GLint target) {
        if (!shadowFramebuffer) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depth.id);
        glUniformMatrix4fv(depth.lightViewProjection, 1, GL_FALSE, sunClip.data());
        bool any = false;
        const ViewPlanes sunView(sunClip);
        // The faces turned to the sun are the nearest it sees: the depths, and so the shadows,
        // are those of the whole shape.
        FaceCulling culling;
        culling.Begin();
        for (const Opaque& o : opaque) {
            if (!o.draw->castsShadow || !sunView.Sees(o.centre, o.radius)) continue;
            const GpuMesh& gpu = Upload(o.draw->mesh);
            culling.For(o.draw->model);
            glUniformMatrix4fv(depth.model, 1, GL_FALSE, o.draw->model.data());
            gpu.DrawDepth();
            any = true;
        }
        FaceCulling::End();
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, frame.width, frame.height);
        return any;
    }

    void DrawSky(const CameraState& c, Vec3 horizon, Vec3 zenith) {
        // The camera's axes are the view matrix's rows; z is flipped into GL's eye space.
        Vec3 right{c.view.At(0, 0), c.view.At(0, 1), c.view.At(0, 2)};
        Vec3 up{c.view.At(1, 0), c.view.At(1, 1), c.view.At(1, 2)};
        Vec3 forward{-c.view.At(2, 0), -c.view.At(2, 1), -c.view.At(2, 2)};
        right = right / c.projection.At(0, 0), up = up / c.projection.At(1, 1);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(sky.id);
        glUniform3f(sky.right, right.x, right.y, right.z);
        glUniform3f(sky.up, up.x, up.y, up.z);
        glUniform3f(sky.forward, forward.x, forward.y, forward.z);
        glUniform3f(sky.horizon, horizon.x, horizon.y, horizon.z);
        glUniform3f(sky.zenith, zenith.x, zenith.y, zenith.z);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }

    void DrawMeshes(const RenderFrame& frame) {
        GLint target = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
        const auto& c = frame.camera;
        const Mat4 viewProjection = c.projection * c.view;
        const int points = std::min<int>(static_cast<int>(frame.pointLights.size()), kMaxPointLights);
        const bool fog = c.fogEnd > c.fogStart;
        const Vec3 sunColour = LinearLight(frame.sun.color) * 0.85f;
        // The sky overhead is the camera's background; towards the horizon it turns into the
        // fog, so far things fade into the sky right behind them.
        const Vec3 zenith = Linear(c.clearColor), horizon = fog ? Linear(c.fogColor) : zenith;
        // Hemisphere light: the sky's colour, half greyed, from above; the horizon's, darker and
        // warmer, bounced from the ground below.
        const float skyGrey = 0.2126f * zenith.x + 0.7152f * zenith.y + 0.0722f * zenith.z;
        const Vec3 skyLight = (Vec3{skyGrey, skyGrey, skyGrey} * 0.5f + zenith * 0.5f) * 0.62f;
        const Vec3 groundLight = Vec3{horizon.x * 1.1f, horizon.y, horizon.z * 0.85f} * 0.24f;
        float positions[kMaxPointLights * 3] = {}, colours[kMaxPointLights * 3] = {}, reaches[kMaxPointLights] = {};
        for (int i = 0; i < points; ++i) {
            auto& p = frame.pointLights[i];
            Vec3 colour = LinearLight(p.color);
            positions[i * 3] = p.position.x, positions[i * 3 + 1] = p.position.y, positions[i * 3 + 2] = p.position.z;
            colours[i * 3] = colour.x, colours[i * 3 + 1] = colour.y, colours[i * 3 + 2] = colour.z;
            reaches[i] = 1 / p.range;  // the frame holds only lights with a range
        }

        // Opaque surfaces nearest first, so the depth test spares the shading of what they hide.
        // What lies wholly outside the view is not drawn (a software rasteriser transforms every
        // vertex it is given on the game's own thread), though it may still cast a shadow into it.
        // Nor is what lies wholly past the end of the fog: it would come out in exactly the sky's
        // colour behind it, which the sky pass paints there anyway.
        opaque.clear();
        const ViewPlanes planes(viewProjection);
        const float hidden = fog ? c.fogEnd : std::numeric_limits<float>::max();
        for (auto& d : frame.meshes) {
            if (!d.mesh || d.material.baseColor.a < 1) continue;
            Vec3 centre = d.model.TransformPoint((d.mesh->boundsMin + d.mesh->boundsMax) * 0.5f);
            float radius = BoundingRadius(d);
            const float distance = Vec3::Distance(centre, c.position);
            opaque.push_back({distance, &d, centre, radius, distance - radius < hidden && planes.Sees(centre, radius)});
        }
        // Equal depths keep the frame's order (the draws lie in one array), without the buffer a
        // stable sort takes from the heap every frame.
        std::sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.draw < b.draw;
        });

        Vec3 forward{-c.view.At(2, 0), -c.view.At(2, 1), -c.view.At(2, 2)};
        const Mat4 sunClip = SunViewProjection(frame.sun.direction, c.position + forward * (kShadowRadius * 0.6f));
        const Mat4 sunTexture = SunTextureMatrix(sunClip);
        const bool shadows = frame.sun.shadows && sunColour.x + sunColour.y + sunColour.z > 0.001f && DrawShadowMap(frame, sunClip, target);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glActiveTexture(GL_TEXTURE0);

        // A program's frame-wide uniforms are set when it is first used in the frame.
        std::array<bool, 128> ready{};  // by variant key
        GLuint current = 0;
        // A draw takes only the point lights whose reach touches its bounds: the others add
        // nothing to any of its fragments, and each light costs every fragment it is given to.
        std::array<unsigned, 128> lightsSet{};  // by variant key: which of the frame's lights it holds
        auto use = [&](bool textured, bool shaded, int lights) -> const MeshProgram& {
            MeshVariant variant{lights, textured, fog, shaded};
            const MeshProgram& p = MeshProgramFor(variant);
            if (p.id == current) return p;
            current = p.id;
            glUseProgram(p.id);
            if (ready[variant.Key()]) return p;
            ready[variant.Key()] = true;
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.data());
            glUniform3f(p.sunDirection, frame.sun.direction.x, frame.sun.direction.y, frame.sun.direction.z);
            glUniform3f(p.sunColor, sunColour.x, sunColour.y, sunColour.z);
            glUniform3f(p.skyLight, skyLight.x, skyLight.y, skyLight.z);
            glUniform3f(p.groundLight, groundLight.x, groundLight.y, groundLight.z);
            if (fog) {
                glUniform3f(p.cameraPosition, c.position.x, c.position.y, c.position.z);
                glUniform2f(p.fog, c.fogStart, c.fogEnd);
                glUniform3f(p.horizon, horizon.x, horizon.y, horizon.z);
                glUniform3f(p.zenith, zenith.x, zenith.y, zenith.z);
            }
            if (shaded) {
                glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, sunTexture.data());
                glUniform1f(p.shadowOffset, 2 * kShadowRadius / kShadowSize);
                glUniform1i(p.shadowMap, 1);
                glUniform1f(p.shadowTexel, 1.0f / kShadowSize);
            }
            if (textured) glUniform1i(p.texture, 0);
            return p;
        };
        FaceCulling culling;
        auto draw = [&](const MeshDraw& d, bool shaded, Vec3 centre, float radius) {
            const GpuMesh& gpu = Upload(d.mesh);
            culling.For(d.model);
            const Material& m = d.material;
            const bool textured = Drawable(m.texture);
            unsigned set = 0;
            int lights = 0;
            float position[kMaxPointLights * 3], colour[kMaxPointLights * 3], reach[kMaxPointLights];
            for (int i = 0; i < points; ++i) {
                const PointLightState& light = frame.pointLights[i];
                if (Vec3::Distance(light.position, centre) >= radius + light.range) continue;
                set |= 1u << i;
                std::copy_n(positions + i * 3, 3, position + lights * 3);
                std::copy_n(colours + i * 3, 3, colour + lights * 3);
                reach[lights++] = reaches[i];
            }
            const MeshProgram& p = use(textured, shaded, lights);
            unsigned& held = lightsSet[MeshVariant{lights, textured, fog, shaded}.Key()];
            if (lights > 0 && held != set) {
                held = set;
                glUniform3fv(p.pointPosition, lights, position);
                glUniform3fv(p.pointColor, lights, colour);
                glUniform1fv(p.pointReach, lights, reach);
            }
            glUniformMatrix4fv(p.model, 1, GL_FALSE, d.model.data());
            auto normal = NormalMatrix(d.model);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal.data());
            Vec3 base = Linear(m.baseColor), glow = Linear(m.emission);
            glUniform3f(p.color, base.x, base.y, base.z);
            glUniform1f(p.alpha, m.baseColor.a);
            glUniform3f(p.emission, glow.x, glow.y, glow.z);
            if (textured) glBindTexture(GL_TEXTURE_2D, textures.Texture(m.texture));
            gpu.Draw();
        };

        glDisable(GL_BLEND);
        culling.Begin();
        for (const Opaque& o : opaque)
            if (o.seen) draw(*o.draw, shadows, o.centre, o.radius);
        // See-through surfaces show their far side through the near one, as they always have.
        FaceCulling::End();
        if (fog) DrawSky(c, horizon, zenith);

        // Then see-through ones over them, in the order given.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& d : frame.meshes)
            if (d.mesh && d.material.baseColor.a < 1)
                draw(d, false, d.model.TransformPoint((d.mesh->boundsMin + d.mesh->boundsMax) * 0.5f), BoundingRadius(d));
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    void Draw(const RenderFrame& frame) {
        ++frames;
        glViewport(0, 0, frame.width, frame.height);
        const Color behindUi = ui.Prepare(frame);
        Color clear = frame.hasCamera ? frame.camera.clearColor : behindUi;
        glDisable(GL_SCISSOR_TEST);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glDepthMask(GL_TRUE);
        // The UI tests no depth: without a camera the depth buffer is left alone, which spares a
        // software rasteriser clearing and storing it (a tenth of the menu's frame).
        glClear(frame.hasCamera ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        if (desktop) glEnable(GL_MULTISAMPLE);
        if (frame.hasCamera) {
            PrepareScene();
            DrawMeshes(frame);
        }
        ui.Draw(frame);
        if (frames % 300 == 0) {
            textures.DropUnused();
            ui.DropUnused();
        }
    }
};

GlRenderer::GlRenderer(Font& font) : impl_(std::make_unique<Impl>(font)) {}
GlRenderer::~GlRenderer() = default;
void GlRenderer::Draw(const RenderFrame& frame) { impl_->Draw(frame); }

GlRenderTarget::GlRenderTarget(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("offscreen framebuffer incomplete");
}

GlRenderTarget::~GlRenderTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
}

void GlRenderTarget::Bind() { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
void GlRenderTarget::Unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void GlRenderTarget::PresentToWindow(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    Bind();
}

Image GlRenderTarget::Read() {
    Bind();
    return ReadFramebuffer(width_, height_);
}

Image ReadFramebuffer(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                    image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool WritePng(const Image& image, const std::filesystem::path& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        Log::Error("screenshot: nothing to write to " + path.string());
        return false;
    }
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("screenshot: cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace engine
