#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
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
// away from the sun keep their colour instead of going black.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vShade;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uTextured;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec3 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = uColor * vec4(vec3(vShade), 1.0);
    if (uTextured > 0.5) base *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    float sun = max(dot(n, -uSunDirection) * 0.6 + 0.4, 0.0);
    vec3 ambient = mix(vec3(0.26, 0.24, 0.22), vec3(0.40, 0.44, 0.50), n.y * 0.5 + 0.5);
    vec3 light = ambient + uSunColor * sun * 0.78;
    for (int i = 0; i < 8; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPosition[i] - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * fade * fade * max(dot(n, d / max(dist, 0.0001)), 0.0);
    }
    vec3 colour = base.rgb * light;
    if (uFog.y > uFog.x) {
        float f = clamp((length(vWorld - uCameraPosition) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        colour = mix(colour, uFogColor, f);
    }
    fragColor = vec4(colour, base.a);
}
)";

const char* kUiVertex = R"(
in vec2 aPosition;
in vec2 aUv;
in vec2 aLocal;
in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Modes: 0 picture or flat colour, 1 text coverage, 2 procedurally rounded panel.
const char* kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
uniform float uTextured;
uniform vec2 uSize;
uniform float uRadius;
uniform int uFillMethod;
uniform int uFillOrigin;
uniform float uFillAmount;
uniform float uFillClockwise;
out vec4 fragColor;
const float TAU = 6.2831853;
float Sweep(vec2 centre, float startAngle, vec2 p, float full) {
    vec2 d = p - centre;
    float a = atan(d.y, d.x);
    float delta = uFillClockwise > 0.5 ? startAngle - a : a - startAngle;
    delta = mod(delta + 2.0 * TAU, TAU);
    return delta <= uFillAmount * full + 0.0001 ? 1.0 : 0.0;
}
float Fill(vec2 p) {
    if (uFillMethod == 0) return (uFillOrigin == 0 ? p.x : 1.0 - p.x) <= uFillAmount ? 1.0 : 0.0;
    if (uFillMethod == 1) return (uFillOrigin == 0 ? p.y : 1.0 - p.y) <= uFillAmount ? 1.0 : 0.0;
    if (uFillMethod == 2) return Sweep(vec2(0.0), TAU / 4.0, p, TAU / 4.0);
    if (uFillMethod == 3) return Sweep(vec2(0.5, 0.0), TAU / 2.0, p, TAU / 2.0);
    if (uFillMethod == 4) {
        float start = uFillOrigin == 1 ? 0.0 : uFillOrigin == 2 ? TAU / 4.0 : uFillOrigin == 3 ? TAU / 2.0 : -TAU / 4.0;
        return Sweep(vec2(0.5), start, p, TAU);
    }
    return 1.0;
}
void main() {
    vec4 colour = vColor;
    if (uMode == 1) {
        colour.a *= texture(uTexture, vUv).r;
    } else {
        if (uTextured > 0.5) colour *= texture(uTexture, vUv);
        if (uMode == 2) {
            vec2 halfSize = uSize * 0.5;
            vec2 q = abs(vLocal - halfSize) - (halfSize - vec2(uRadius));
            float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
            colour.a *= clamp(0.5 - d, 0.0, 1.0);
            // A faint top light makes a flat panel read as a finished card.
            colour.rgb *= mix(0.93, 1.05, clamp(vLocal.y / max(uSize.y, 1.0), 0.0, 1.0));
        }
        if (uFillMethod >= 0) colour.a *= Fill(vLocal / max(uSize, vec2(1.0)));
    }
    fragColor = colour;
}
)";

std::string ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    std::string text = ShaderHeader() + source;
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

GLuint Link(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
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
};

}  // namespace

struct GlRenderer::Impl {
    Font& font;
    GLuint meshProgram = 0, uiProgram = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint atlasTexture = 0;
    int atlasGeneration = -1;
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
    long long frames = 0;
    std::map<std::string, GLint> uniformCache;

    explicit Impl(Font& f) : font(f) {
        meshProgram = Link(kMeshVertex, kMeshFragment, {"aPosition", "aNormal", "aUv", "aShade"});
        uiProgram = Link(kUiVertex, kUiFragment, {"aPosition", "aUv", "aLocal", "aColor"});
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
    }

    ~Impl() {
        for (auto& [mesh, gpu] : meshes) {
            glDeleteVertexArrays(1, &gpu.vao);
            glDeleteBuffers(1, &gpu.vbo);
        }
        for (auto& [image, texture] : textures) glDeleteTextures(1, &texture.id);
        glDeleteTextures(1, &atlasTexture);
        glDeleteTextures(1, &whiteTexture);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVbo);
        glDeleteProgram(meshProgram);
        glDeleteProgram(uiProgram);
    }

    static void SetSampling(bool smooth) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    GLint Uniform(GLuint program, const char* name) {
        std::string key = std::to_string(program) + ":" + name;
        auto it = uniformCache.find(key);
        if (it == uniformCache.end()) it = uniformCache.emplace(key, glGetUniformLocation(program, name)).first;
        return it->second;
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

    GLuint Texture(const std::shared_ptr<const Image>& image) {
        if (!image || image->width <= 0 || image->height <= 0) return whiteTexture;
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

    void DropUnusedTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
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

    void DrawMeshes(const RenderFrame& frame) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glUseProgram(meshProgram);
        Mat4 viewProjection = frame.camera.projection * frame.camera.view;
        glUniformMatrix4fv(Uniform(meshProgram, "uViewProjection"), 1, GL_FALSE, viewProjection.data());
        glUniform3f(Uniform(meshProgram, "uSunDirection"), frame.sun.direction.x, frame.sun.direction.y, frame.sun.direction.z);
        glUniform3f(Uniform(meshProgram, "uSunColor"), frame.sun.color.r, frame.sun.color.g, frame.sun.color.b);
        int points = std::min<int>(static_cast<int>(frame.pointLights.size()), kMaxPointLights);
        glUniform1i(Uniform(meshProgram, "uPointCount"), points);
        float positions[kMaxPointLights * 3] = {}, colours[kMaxPointLights * 3] = {}, ranges[kMaxPointLights] = {};
        for (int i = 0; i < points; ++i) {
            auto& p = frame.pointLights[i];
            positions[i * 3] = p.position.x, positions[i * 3 + 1] = p.position.y, positions[i * 3 + 2] = p.position.z;
            colours[i * 3] = p.color.r, colours[i * 3 + 1] = p.color.g, colours[i * 3 + 2] = p.color.b;
            ranges[i] = p.range;
        }
        glUniform3fv(Uniform(meshProgram, "uPointPosition"), kMaxPointLights, positions);
        glUniform3fv(Uniform(meshProgram, "uPointColor"), kMaxPointLights, colours);
        glUniform1fv(Uniform(meshProgram, "uPointRange"), kMaxPointLights, ranges);
        auto& c = frame.camera;
        glUniform3f(Uniform(meshProgram, "uCameraPosition"), c.position.x, c.position.y, c.position.z);
        glUniform3f(Uniform(meshProgram, "uFogColor"), c.fogColor.r, c.fogColor.g, c.fogColor.b);
        glUniform2f(Uniform(meshProgram, "uFog"), c.fogStart, c.fogEnd);
        glUniform1i(Uniform(meshProgram, "uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);

        // Opaque first, then see-through ones over them.
        for (bool translucentPass : {false, true}) {
            if (translucentPass) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
            }
            for (auto& draw : frame.meshes) {
                if ((draw.color.a < 1) != translucentPass || !draw.mesh) continue;
                const GpuMesh& gpu = Upload(draw.mesh);
                glUniformMatrix4fv(Uniform(meshProgram, "uModel"), 1, GL_FALSE, draw.model.data());
                auto normal = NormalMatrix(draw.model);
                glUniformMatrix3fv(Uniform(meshProgram, "uNormalMatrix"), 1, GL_FALSE, normal.data());
                glUniform4f(Uniform(meshProgram, "uColor"), draw.color.r, draw.color.g, draw.color.b, draw.color.a);
                glUniform1f(Uniform(meshProgram, "uTextured"), draw.texture ? 1.0f : 0.0f);
                glBindTexture(GL_TEXTURE_2D, Texture(draw.texture));
                glBindVertexArray(gpu.vao);
                glDrawArrays(GL_TRIANGLES, 0, gpu.count);
            }
        }
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    // A quad of the element: `a`..`b` are fractions along its width and height.
    static void Quad(std::vector<UiVertex>& out, const UiDraw& d, float a0, float b0, float a1, float b1, float u0, float v0,
                     float u1, float v1) {
        Vec2 o = d.corners[0], ex = d.corners[3] - d.corners[0], ey = d.corners[1] - d.corners[0];
        float w = d.width(), h = d.height();
        auto vertex = [&](float a, float b, float u, float v) {
            Vec2 p = o + ex * a + ey * b;
            out.push_back({p.x, p.y, u, v, a * w, b * h, d.color.r, d.color.g, d.color.b, d.color.a});
        };
        vertex(a0, b0, u0, v0);
        vertex(a1, b0, u1, v0);
        vertex(a1, b1, u1, v1);
        vertex(a0, b0, u0, v0);
        vertex(a1, b1, u1, v1);
        vertex(a0, b1, u0, v1);
    }

    void Submit(const std::vector<UiVertex>& vertices) {
        if (vertices.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }

    void ImageVertices(const UiDraw& d, std::vector<UiVertex>& out) {
        // Pictures are stored top row first, so v runs downwards.
        const Rect& r = d.uvRect;
        float u0 = r.x, u1 = r.x + r.width, v0 = 1 - r.y, v1 = 1 - (r.y + r.height);
        const SpriteBorder& b = d.border;
        bool nine = d.picture && (d.imageType == ui::ImageType::Sliced || d.imageType == ui::ImageType::Tiled) &&
                    (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0);
        if (!nine) {
            Quad(out, d, 0, 0, 1, 1, u0, v0, u1, v1);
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
            for (int j = 0; j < 3; ++j) Quad(out, d, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
    }

    void TextVertices(const UiDraw& d, std::vector<UiVertex>& out) {
        TextStyle style{d.fontPixels, d.alignment, d.lineSpacing, d.wrap, d.bold};
        TextLayout layout = font.Layout(d.text, {d.width(), d.height()}, style, true);
        UploadAtlas();
        Vec2 o = d.corners[0];
        Vec2 ex = d.corners[3] - d.corners[0], ey = d.corners[1] - d.corners[0];
        float w = std::max(d.width(), 1e-3f), h = std::max(d.height(), 1e-3f);
        ex = ex / w, ey = ey / h;
        float inv = 1.0f / GlyphAtlas::kSize;
        for (auto& g : layout.glyphs) {
            if (g.uv.width <= 0) continue;
            auto vertex = [&](float x, float y, float u, float v) {
                Vec2 p = o + ex * x + ey * y;
                out.push_back({p.x, p.y, u * inv, v * inv, x, y, d.color.r, d.color.g, d.color.b, d.color.a});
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

    void DrawUi(const RenderFrame& frame) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(uiProgram);
        Mat4 projection = Mat4::Ortho(0, static_cast<float>(frame.width), 0, static_cast<float>(frame.height));
        glUniformMatrix4fv(Uniform(uiProgram, "uProjection"), 1, GL_FALSE, projection.data());
        glUniform1i(Uniform(uiProgram, "uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        std::vector<UiVertex> vertices;
        for (auto& d : frame.ui) {
            vertices.clear();
            if (d.clipped) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(d.clip.x)), static_cast<GLint>(std::floor(d.clip.y)),
                          static_cast<GLsizei>(std::ceil(d.clip.width)), static_cast<GLsizei>(std::ceil(d.clip.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            bool filled = d.kind == UiDrawKind::Image && d.imageType == ui::ImageType::Filled && d.fillAmount < 1;
            glUniform1i(Uniform(uiProgram, "uFillMethod"), filled ? static_cast<int>(d.fillMethod) : -1);
            glUniform1i(Uniform(uiProgram, "uFillOrigin"), d.fillOrigin);
            glUniform1f(Uniform(uiProgram, "uFillAmount"), d.fillAmount);
            glUniform1f(Uniform(uiProgram, "uFillClockwise"), d.fillClockwise ? 1.0f : 0.0f);
            glUniform2f(Uniform(uiProgram, "uSize"), d.width(), d.height());
            glUniform1f(Uniform(uiProgram, "uRadius"), d.cornerRadius);
            if (d.kind == UiDrawKind::Text) {
                TextVertices(d, vertices);
                glUniform1i(Uniform(uiProgram, "uMode"), 1);
                glBindTexture(GL_TEXTURE_2D, atlasTexture);
            } else {
                ImageVertices(d, vertices);
                glUniform1i(Uniform(uiProgram, "uMode"), d.cornerRadius > 0 ? 2 : 0);
                glUniform1f(Uniform(uiProgram, "uTextured"), d.picture ? 1.0f : 0.0f);
                glBindTexture(GL_TEXTURE_2D, Texture(d.picture));
            }
            Submit(vertices);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    void Draw(const RenderFrame& frame) {
        glViewport(0, 0, frame.width, frame.height);
        Color clear = frame.hasCamera ? frame.camera.clearColor : Color{0.08f, 0.09f, 0.11f, 1};
        glDisable(GL_SCISSOR_TEST);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        if (frame.hasCamera) DrawMeshes(frame);
        DrawUi(frame);
        if (++frames % 300 == 0) DropUnusedTextures();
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
