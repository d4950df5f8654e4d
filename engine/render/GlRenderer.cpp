#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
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

const char* kMeshVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in float aShade;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out float vShade;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vShade = aShade;
    gl_Position = uViewProjection * world;
}
)";

// Soft light without shadows: a wrapped sun term over a sky/ground ambient, so faces turned
// away from the sun keep their colour instead of going black. Compiled once per combination of
// point-light count, picture and fog a frame needs: a loop or a lookup that a level does not use
// costs every fragment on a software rasteriser.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vShade;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
#if TEXTURED
uniform sampler2D uTexture;
#endif
#if POINT_LIGHTS > 0
uniform vec3 uPointPosition[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
uniform float uPointRange[POINT_LIGHTS];
#endif
#if FOG
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
#endif
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = uColor * vec4(vec3(vShade), 1.0);
#if TEXTURED
    base *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#endif
    float sun = max(dot(n, -uSunDirection) * 0.6 + 0.4, 0.0);
    vec3 ambient = mix(vec3(0.26, 0.24, 0.22), vec3(0.40, 0.44, 0.50), n.y * 0.5 + 0.5);
    vec3 light = ambient + uSunColor * sun * 0.78;
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPosition[i] - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * fade * fade * max(dot(n, d / max(dist, 0.0001)), 0.0);
    }
#endif
    vec3 colour = base.rgb * light + uEmission;
#if FOG
    float f = clamp((length(vWorld - uCameraPosition) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    colour = mix(colour, uFogColor, f);
#endif
    fragColor = vec4(colour, base.a);
}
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
    // (M^-1)^T = cofactor matrix / det; stored column-major.
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    return {A * k, B * k, C * k, D * k, E * k, F * k, G * k, H * k, I * k};
}

struct UiVertex {
    float x, y, u, v, lx, ly, r, g, b, a;
    float width, height;                      // the element's, in pixels
    float radius, fillAmount, fillOrigin, fillClockwise;
};

struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection, model, normalMatrix, color, emission, texture, sunDirection, sunColor;
    GLint pointPosition, pointColor, pointRange, cameraPosition, fogColor, fog;
};

struct MeshVariant {
    int pointLights = 0;
    bool textured = false, fog = false;
    int Key() const { return pointLights | (textured ? 16 : 0) | (fog ? 32 : 0); }
};

MeshProgram LinkMeshProgram(MeshVariant v) {
    std::string defines = "#define POINT_LIGHTS " + std::to_string(v.pointLights) + "\n#define TEXTURED " +
                          std::to_string(v.textured ? 1 : 0) + "\n#define FOG " + std::to_string(v.fog ? 1 : 0) + "\n";
    MeshProgram p;
    p.id = Link(defines, kMeshVertex, kMeshFragment, {"aPosition", "aNormal", "aUv", "aShade"});
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProjection = at("uViewProjection"), p.model = at("uModel"), p.normalMatrix = at("uNormalMatrix");
    p.color = at("uColor"), p.emission = at("uEmission"), p.texture = at("uTexture");
    p.sunDirection = at("uSunDirection"), p.sunColor = at("uSunColor");
    p.pointPosition = at("uPointPosition"), p.pointColor = at("uPointColor"), p.pointRange = at("uPointRange");
    p.cameraPosition = at("uCameraPosition"), p.fogColor = at("uFogColor"), p.fog = at("uFog");
    return p;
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
    std::map<int, MeshProgram> meshPrograms;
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
    long long frames = 0;

    // Kept between frames so a steady frame allocates nothing for them.
    struct UiBatch {
        int program;
        GLuint texture;
        bool clipped;
        Rect clip;
        GLint first;
        GLsizei count;
    };
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;
    struct Opaque {
        float depth;
        const MeshDraw* draw;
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
        // The programs every screen uses, so a bad driver fails here rather than mid-game.
        MeshProgramFor({});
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
        std::erase_if(texts, [this](auto& entry) { return entry.second.lastFrame < frames - 300; });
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

    void DrawMeshes(const RenderFrame& frame) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        const auto& c = frame.camera;
        const Mat4 viewProjection = c.projection * c.view;
        const int points = std::min<int>(static_cast<int>(frame.pointLights.size()), kMaxPointLights);
        const bool fog = c.fogEnd > c.fogStart;
        float positions[kMaxPointLights * 3] = {}, colours[kMaxPointLights * 3] = {}, ranges[kMaxPointLights] = {};
        for (int i = 0; i < points; ++i) {
            auto& p = frame.pointLights[i];
            positions[i * 3] = p.position.x, positions[i * 3 + 1] = p.position.y, positions[i * 3 + 2] = p.position.z;
            colours[i * 3] = p.color.r, colours[i * 3 + 1] = p.color.g, colours[i * 3 + 2] = p.color.b;
            ranges[i] = p.range;
        }
        // A program's frame-wide uniforms are set when it is first used in the frame.
        bool ready[2] = {false, false};
        GLuint current = 0;
        auto use = [&](bool textured) -> const MeshProgram& {
            const MeshProgram& p = MeshProgramFor({points, textured, fog});
            if (p.id == current) return p;
            current = p.id;
            glUseProgram(p.id);
            if (ready[textured]) return p;
            ready[textured] = true;
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.data());
            glUniform3f(p.sunDirection, frame.sun.direction.x, frame.sun.direction.y, frame.sun.direction.z);
            glUniform3f(p.sunColor, frame.sun.color.r, frame.sun.color.g, frame.sun.color.b);
            if (points > 0) {
                glUniform3fv(p.pointPosition, points, positions);
                glUniform3fv(p.pointColor, points, colours);
                glUniform1fv(p.pointRange, points, ranges);
            }
            if (fog) {
                glUniform3f(p.cameraPosition, c.position.x, c.position.y, c.position.z);
                glUniform3f(p.fogColor, c.fogColor.r, c.fogColor.g, c.fogColor.b);
                glUniform2f(p.fog, c.fogStart, c.fogEnd);
            }
            if (textured) glUniform1i(p.texture, 0);
            return p;
        };
        glActiveTexture(GL_TEXTURE0);
        auto draw = [&](const MeshDraw& d) {
            const GpuMesh& gpu = Upload(d.mesh);
            const Material& m = d.material;
            const bool textured = Drawable(m.texture);
            const MeshProgram& p = use(textured);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, d.model.data());
            auto normal = NormalMatrix(d.model);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal.data());
            glUniform4f(p.color, m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
            glUniform3f(p.emission, m.emission.r, m.emission.g, m.emission.b);
            if (textured) glBindTexture(GL_TEXTURE_2D, Texture(m.texture));
            glBindVertexArray(gpu.vao);
            glDrawArrays(GL_TRIANGLES, 0, gpu.count);
        };

        // Opaque surfaces nearest first, so the depth test spares the shading of what they hide.
        opaque.clear();
        for (auto& d : frame.meshes) {
            if (!d.mesh || d.material.baseColor.a < 1) continue;
            Vec3 centre = d.model.TransformPoint((d.mesh->boundsMin + d.mesh->boundsMax) * 0.5f);
            opaque.push_back({Vec3::Distance(centre, c.position), &d});
        }
        std::stable_sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) { return a.depth < b.depth; });
        glDisable(GL_BLEND);
        for (const Opaque& o : opaque) draw(*o.draw);

        // Then see-through ones over them, in the order given.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& d : frame.meshes)
            if (d.mesh && d.material.baseColor.a < 1) draw(d);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    // A quad of the element: `a`..`b` are fractions along its width and height.
    static void Quad(std::vector<UiVertex>& out, const UiDraw& d, const float shape[4], float a0, float b0, float a1,
                     float b1, float u0, float v0, float u1, float v1) {
        Vec2 o = d.corners[0], ex = d.corners[3] - d.corners[0], ey = d.corners[1] - d.corners[0];
        float w = d.width(), h = d.height();
        auto vertex = [&](float a, float b, float u, float v) {
            Vec2 p = o + ex * a + ey * b;
            out.push_back({p.x, p.y, u, v, a * w, b * h, d.color.r, d.color.g, d.color.b, d.color.a, w, h, shape[0],
                           shape[1], shape[2], shape[3]});
        };
        vertex(a0, b0, u0, v0);
        vertex(a1, b0, u1, v0);
        vertex(a1, b1, u1, v1);
        vertex(a0, b0, u0, v0);
        vertex(a1, b1, u1, v1);
        vertex(a0, b1, u0, v1);
    }

    static void ImageVertices(const UiDraw& d, const float shape[4], std::vector<UiVertex>& out) {
        // Pictures are stored top row first, so v runs downwards.
        const Rect& r = d.uvRect;
        float u0 = r.x, u1 = r.x + r.width, v0 = 1 - r.y, v1 = 1 - (r.y + r.height);
        const SpriteBorder& b = d.border;
        bool nine = d.picture && (d.imageType == ui::ImageType::Sliced || d.imageType == ui::ImageType::Tiled) &&
                    (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0);
        if (!nine) {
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

    const TextLayout& LaidOut(const UiDraw& d) {
        TextKeyView key{d.text, d.width(), d.height(), d.fontPixels, d.lineSpacing, static_cast<int>(d.alignment), d.bold, d.wrap};
        auto it = texts.find(key);
        if (it == texts.end() || it->second.layout.atlasGeneration != font.atlas().generation()) {
            TextStyle style{d.fontPixels, d.alignment, d.lineSpacing, d.wrap, d.bold};
            TextLayout layout = font.Layout(d.text, {key.width, key.height}, style, true);
            if (it == texts.end())
                it = texts.emplace(TextKey{d.text, key.width, key.height, key.pixels, key.lineSpacing, key.alignment, key.bold, key.wrap},
                                   CachedText{})
                         .first;
            it->second.layout = std::move(layout);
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

    // Every element's vertices into one buffer, in draw order, cut into runs of one program,
    // picture and clip.
    void BuildUi(const RenderFrame& frame) {
        uiVertices.clear();
        uiBatches.clear();
        for (auto& d : frame.ui) {
            const GLint first = static_cast<GLint>(uiVertices.size());
            int program;
            GLuint texture;
            if (d.kind == UiDrawKind::Text) {
                TextVertices(d, uiVertices);
                program = UiKey(UiMode::Text, -1);
                texture = atlasTexture;
            } else {
                bool filled = d.imageType == ui::ImageType::Filled && d.fillAmount < 1;
                const float shape[4] = {d.cornerRadius, d.fillAmount, static_cast<float>(d.fillOrigin),
                                        d.fillClockwise ? 1.0f : 0.0f};
                ImageVertices(d, shape, uiVertices);
                UiMode mode = d.cornerRadius > 0 ? UiMode::Rounded : Drawable(d.picture) ? UiMode::Picture : UiMode::Flat;
                program = UiKey(mode, filled ? static_cast<int>(d.fillMethod) : -1);
                texture = mode == UiMode::Picture ? Texture(d.picture) : 0;
            }
            const GLsizei count = static_cast<GLsizei>(uiVertices.size()) - first;
            if (count == 0) continue;
            Rect clip = d.clipped ? d.clip : Rect{};
            if (!uiBatches.empty()) {
                UiBatch& last = uiBatches.back();
                if (last.program == program && last.texture == texture && last.clipped == d.clipped && last.clip == clip) {
                    last.count += count;
                    continue;
                }
            }
            uiBatches.push_back({program, texture, d.clipped, clip, first, count});
        }
    }

    void DrawUi(const RenderFrame& frame) {
        int generation = font.atlas().generation();
        BuildUi(frame);
        // The atlas filled up and was cleared while the frame's texts were laid out: the ones
        // before that point at cleared glyphs, so lay them all out again.
        if (font.atlas().generation() != generation) BuildUi(frame);
        if (uiBatches.empty()) return;
        UploadAtlas();

        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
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
            std::optional<Rect> wanted = b.clipped ? std::optional<Rect>(b.clip) : std::nullopt;
            if (wanted != scissor) {
                if (wanted && !scissor) glEnable(GL_SCISSOR_TEST);
                if (!wanted) glDisable(GL_SCISSOR_TEST);
                if (wanted)
                    glScissor(static_cast<GLint>(std::floor(wanted->x)), static_cast<GLint>(std::floor(wanted->y)),
                              static_cast<GLsizei>(std::ceil(wanted->width)), static_cast<GLsizei>(std::ceil(wanted->height)));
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
        Color clear = frame.hasCamera ? frame.camera.clearColor : Color{0.08f, 0.09f, 0.11f, 1};
        glDisable(GL_SCISSOR_TEST);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        if (frame.hasCamera) DrawMeshes(frame);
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
