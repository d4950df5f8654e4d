#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"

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

std::string ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint Compile(GLenum type, const std::string& defines, const char* source) {
    GLuint shader = glCreateShader(type);
    std::string text = ShaderHeader() + defines + source;
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

GLuint Link(const std::string& defines, const char* vertex, const char* fragment,
            std::initializer_list<const char*> attributes) {
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertex), fs = Compile(GL_FRAGMENT_SHADER, defines, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    GLuint location = 0;
    for (const char* name : attributes) glBindAttribLocation(program, location++, name);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    return program;
}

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

struct UiVertex {
    float x, y, u, v, lx, ly, r, g, b, a;
    float width, height;                      // the element's, in pixels
    float radius, fillAmount, fillOrigin, fillClockwise;
};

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

struct GlRenderer::Impl {
    Font& font;
    const bool desktop = epoxy_is_desktop_gl();
    std::map<int, MeshProgram> meshPrograms;
    SkyProgram sky;
    DepthProgram depth;
    GLuint skyVao = 0, skyVbo = 0;
    GLuint shadowFramebuffer = 0, shadowMap = 0;
    std::map<int, UiProgram> uiPrograms;
    GLuint uiVao = 0, uiVbo = 0;
    GLsizeiptr uiVboBytes = 0;
    GLuint atlasTexture = 0;
    GLuint whiteTexture = 0;
    struct GpuMesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };
    std::map<const Mesh*, GpuMesh> meshes;
    struct GpuTexture {
        std::weak_ptr<const Image> source;
        GLuint id = 0;
    };
    std::map<const Image*, GpuTexture> textures;
    std::map<TextKey, CachedText, TextKeyLess> texts;
    std::vector<std::map<TextKey, CachedText, TextKeyLess>::node_type> spareTexts;
    long long frames = 0;

    // Kept between frames so a steady frame allocates nothing for them.
    // What one element draws in one program: its vertices among the pieces' own, and its place in
    // its run (runs chain their pieces in drawing order).
    struct UiPiece {
        GLint first;
        GLsizei count;
        Rect bounds;  // on screen, a little larger
        int next;
    };
    // A run of pieces drawn with one program, picture, blending and clip, in one draw.
    struct UiBatch {
        int program;
        GLuint texture;
        bool blend;
        bool clipped;
        Rect clip;
        Rect bounds;  // of all its pieces
        int head, tail;
        GLint first = 0;  // in uiVertices
        GLsizei count = 0;
    };
    std::vector<UiVertex> uiPieceVertices;  // in the elements' order
    std::vector<UiPiece> uiPieces;
    std::vector<UiBatch> uiBatches;
    std::vector<UiVertex> uiVertices;  // in the runs' order, as uploaded
    // Whole pixels an element paints over with its colour alone, no blending: whatever earlier
    // elements would draw there is cut away before it costs anything.
    struct UiCover {
        size_t element;
        float x0, y0, x1, y1;  // pixel edges
    };
    std::vector<UiCover> uiCovers;
    size_t uiElement = 0;  // the one being laid out
    size_t uiFirst = 0;    // the first drawn
    std::optional<Color> uiClear;  // what is under the first, when only the clear colour is
    std::vector<UiVertex> uiCut;
    struct Opaque {
        float depth;
        const MeshDraw* draw;
        Vec3 centre;  // of its bounding sphere, in the world
        float radius;
        bool seen;    // inside the camera's view
    };
    std::vector<Opaque> opaque;

    explicit Impl(Font& f) : font(f) {
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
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

        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetSampling(false);
        // The program every screen uses, so a bad driver fails here rather than mid-game.
        UiProgramFor(UiKey(UiMode::Flat, -1));
    }

    ~Impl() {
        for (auto& [mesh, gpu] : meshes) DeleteMesh(gpu);
        for (auto& [image, texture] : textures) glDeleteTextures(1, &texture.id);
        glDeleteTextures(1, &atlasTexture);
        glDeleteTextures(1, &whiteTexture);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVbo);
        for (auto& [key, program] : meshPrograms) glDeleteProgram(program.id);
        for (auto& [key, program] : uiPrograms) glDeleteProgram(program.id);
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

    static void SetSampling(bool smooth) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    const MeshProgram& MeshProgramFor(MeshVariant variant) {
        auto it = meshPrograms.find(variant.Key());
        if (it == meshPrograms.end()) it = meshPrograms.emplace(variant.Key(), LinkMeshProgram(variant)).first;
        return it->second;
    }

    const UiProgram& UiProgramFor(int key) {
        auto it = uiPrograms.find(key);
        if (it == uiPrograms.end()) it = uiPrograms.emplace(key, LinkUiProgram(key)).first;
        return it->second;
    }

    static void DeleteMesh(GpuMesh& gpu) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
    }

    const GpuMesh& Upload(const Mesh* mesh) {
        auto it = meshes.find(mesh);
        if (it != meshes.end()) return it->second;
        GpuMesh gpu;
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        auto attribute = [](GLuint index, int size, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offset));
        };
        attribute(0, 3, offsetof(MeshVertex, position));
        attribute(1, 3, offsetof(MeshVertex, normal));
        attribute(2, 2, offsetof(MeshVertex, uv));
        attribute(3, 1, offsetof(MeshVertex, shade));
        glBindVertexArray(0);
        gpu.count = static_cast<GLsizei>(mesh->vertices.size());
        return meshes.emplace(mesh, gpu).first->second;
    }

    static bool Drawable(const std::shared_ptr<const Image>& image) {
        return image && image->width > 0 && image->height > 0;
    }

    GLuint Texture(const std::shared_ptr<const Image>& image) {
        if (!Drawable(image)) return whiteTexture;
        auto it = textures.find(image.get());
        // Same address, other picture: the old one was freed and its memory reused.
        if (it != textures.end() && it->second.source.lock() != image) {
            glDeleteTextures(1, &it->second.id);
            textures.erase(it);
            it = textures.end();
        }
        if (it != textures.end()) return it->second.id;
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->rgba.data());
        SetSampling(true);
        textures.emplace(image.get(), GpuTexture{image, id});
        return id;
    }

    void DropUnused() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        // Layouts not drawn for a while go to the spares, so the next new text (the clock's next
        // second) takes one over with its room instead of asking the heap.
        for (auto it = texts.begin(); it != texts.end();) {
            auto next = std::next(it);
            if (it->second.lastFrame < frames - 300) {
                // A few spares are enough for the texts that change while a screen is up.
                if (spareTexts.size() < 16) spareTexts.push_back(texts.extract(it));
                else texts.erase(it);
            }
            it = next;
        }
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
            glBindVertexArray(gpu.vao);
            glDrawArrays(GL_TRIANGLES, 0, gpu.count);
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
            if (textured) glBindTexture(GL_TEXTURE_2D, Texture(m.texture));
            glBindVertexArray(gpu.vao);
            glDrawArrays(GL_TRIANGLES, 0, gpu.count);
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

    const TextLayout& LaidOut(const UiDraw& d) {
        TextKeyView key{d.text, d.width(), d.height(), d.fontPixels, d.lineSpacing, static_cast<int>(d.alignment), d.bold, d.wrap};
        auto it = texts.find(key);
        if (it == texts.end() || it->second.layout.atlasGeneration != font.atlas().generation()) {
            if (it == texts.end()) {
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
    int Covers(const UiDraw& d, UiCover out[2]) {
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
            UiCover c{uiElement, std::ceil(std::min(xa, xb)), std::ceil(std::min(ya, yb)), std::floor(std::max(xa, xb)),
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
        for (const UiCover& o : uiCovers) {
            if (!square || o.element <= uiElement || count == 0) continue;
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
                const Box pieces[4] = {{p.x0, p.y0, p.x1, o.y0}, {p.x0, o.y1, p.x1, p.y1}, {p.x0, y0, o.x0, y1}, {o.x1, y0, p.x1, y1}};
                for (const Box& q : pieces)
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
        const GLint first = static_cast<GLint>(uiPieceVertices.size());
        if (uiCovers.empty() || uiCovers.back().element <= uiElement) {
            make(uiPieceVertices);
        } else {
            uiCut.clear();
            make(uiCut);
            size_t q = 0;
            for (; q + 6 <= uiCut.size(); q += 6) EmitUncovered(&uiCut[q], uiPieceVertices);
            uiPieceVertices.insert(uiPieceVertices.end(), uiCut.begin() + static_cast<std::ptrdiff_t>(q), uiCut.end());
        }
        const GLsizei count = static_cast<GLsizei>(uiPieceVertices.size()) - first;
        if (count == 0) return;
        float x0 = uiPieceVertices[first].x, x1 = x0, y0 = uiPieceVertices[first].y, y1 = y0;
        for (GLint i = first + 1; i < first + count; ++i) {
            const UiVertex& v = uiPieceVertices[i];
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        // Half a pixel more all round: pieces that merely touch keep their order.
        const Rect bounds{x0 - 0.5f, y0 - 0.5f, x1 - x0 + 1, y1 - y0 + 1};
        const Rect clip = d.clipped ? d.clip : Rect{};
        // The last run with a piece this one overlaps.
        int after = -1;
        for (int b = static_cast<int>(uiBatches.size()) - 1; b >= 0 && after < 0; --b) {
            if (!Overlap(uiBatches[b].bounds, bounds)) continue;
            for (int p = uiBatches[b].head; p >= 0 && after < 0; p = uiPieces[p].next)
                if (Overlap(uiPieces[p].bounds, bounds)) after = b;
        }
        int into = -1;
        for (int b = std::max(after, 0); b < static_cast<int>(uiBatches.size()) && into < 0; ++b) {
            const UiBatch& run = uiBatches[b];
            if (run.program == program && run.texture == texture && run.blend == blend && run.clipped == d.clipped &&
                run.clip == clip)
                into = b;
        }
        const int piece = static_cast<int>(uiPieces.size());
        uiPieces.push_back({first, count, bounds, -1});
        if (into < 0) {
            uiBatches.push_back({program, texture, blend, d.clipped, clip, bounds, piece, piece});
            return;
        }
        UiBatch& run = uiBatches[into];
        uiPieces[run.tail].next = piece;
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
            const std::optional<Color> under = !opaque && uiElement == uiFirst && uiClear ? uiClear : std::nullopt;
            Emit(d, UiKey(UiMode::Flat, -1), 0, !opaque && !under, [&](auto& out) { GradientVertices(d, traits, under, out); });
            return;
        }
        Emit(d, UiKey(UiMode::Picture, fill), Texture(d.picture), !(solid && traits.opaque), plain);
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
    void BuildUi(const RenderFrame& frame) {
        uiPieceVertices.clear();
        uiPieces.clear();
        uiBatches.clear();
        uiCovers.clear();
        const size_t begin = Backdrop(frame) ? 1 : 0;
        uiFirst = begin;
        uiClear = frame.hasCamera ? std::nullopt : std::optional<Color>(begin ? frame.ui.front().color : kPlainBackground);
        for (uiElement = begin; uiElement < frame.ui.size(); ++uiElement) {
            UiCover covers[2];
            uiCovers.insert(uiCovers.end(), covers, covers + Covers(frame.ui[uiElement], covers));
        }
        for (size_t i = begin; i < frame.ui.size(); ++i) {
            uiElement = i;
            const UiDraw& d = frame.ui[i];
            if (d.kind == UiDrawKind::Text)
                Emit(d, UiKey(UiMode::Text, -1), atlasTexture, true, [&](auto& out) { TextVertices(d, out); });
            else
                ImageElement(d);
        }
        uiVertices.clear();
        for (UiBatch& run : uiBatches) {
            run.first = static_cast<GLint>(uiVertices.size());
            for (int p = run.head; p >= 0; p = uiPieces[p].next) {
                auto from = uiPieceVertices.begin() + uiPieces[p].first;
                uiVertices.insert(uiVertices.end(), from, from + uiPieces[p].count);
            }
            run.count = static_cast<GLsizei>(uiVertices.size()) - run.first;
        }
    }

    // Lays the frame's UI out; says the colour to clear to when a backdrop stands in for it.
    std::optional<Color> PrepareUi(const RenderFrame& frame) {
        int generation = font.atlas().generation();
        BuildUi(frame);
        // The atlas filled up and was cleared while the frame's texts were laid out: the ones
        // before that point at cleared glyphs, so lay them all out again.
        if (font.atlas().generation() != generation) BuildUi(frame);
        if (frames % 300 == 0)
            std::erase_if(pictureTraits, [](auto& entry) { return entry.second.source.expired(); });
        return Backdrop(frame) ? std::optional<Color>(frame.ui.front().color) : std::nullopt;
    }

    void DrawUi(const RenderFrame& frame) {
        if (uiBatches.empty()) return;
        UploadAtlas();

        glDisable(GL_DEPTH_TEST);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // A multisampled window smooths the 3D edges only: the UI keeps the exact pixels it has
        // everywhere else (screenshots, offscreen frames).
        if (desktop) glDisable(GL_MULTISAMPLE);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const auto bytes = static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex));
        // A fresh store each frame, so the driver need not wait for last frame's draws.
        if (bytes > uiVboBytes) uiVboBytes = std::max<GLsizeiptr>(bytes, uiVboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, uiVboBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, uiVertices.data());
        glActiveTexture(GL_TEXTURE0);
        const Mat4 projection = Mat4::Ortho(0, static_cast<float>(frame.width), 0, static_cast<float>(frame.height));
        int program = -1;
        GLuint texture = 0;
        std::optional<bool> blending;
        std::optional<Rect> scissor;
        glDisable(GL_SCISSOR_TEST);
        for (const UiBatch& b : uiBatches) {
            if (b.program != program) {
                program = b.program;
                const UiProgram& p = UiProgramFor(program);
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

    void Draw(const RenderFrame& frame) {
        ++frames;
        glViewport(0, 0, frame.width, frame.height);
        const std::optional<Color> backdrop = PrepareUi(frame);
        Color clear = backdrop ? *backdrop : frame.hasCamera ? frame.camera.clearColor : kPlainBackground;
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
        DrawUi(frame);
        if (frames % 300 == 0) DropUnused();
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
