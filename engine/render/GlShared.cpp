/*
 * Compiles and links shader programs and keeps one GL texture per picture. Link runs both sources
 * through Compile, which puts a version header and the defines in front, and either step throws
 * with the driver's log on failure. GlTextures finds a texture by its picture's address and checks
 * a weak pointer before reusing it, while DropUnused clears entries whose picture has gone. All of
 * the GL calls need a current context.
 */
#include "engine/render/GlShared.h"

#include <cstdint>
#include <stdexcept>

namespace engine {
namespace {

// GLSL wants the version line first, so this goes ahead of the defines. ES fragment shaders have
// no default float precision, hence the extra lines there.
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

}  // namespace

GLuint Link(const std::string& defines, const char* vertex, const char* fragment,
            std::initializer_list<const char*> attributes) {
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertex), fs = Compile(GL_FRAGMENT_SHADER, defines, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    GLuint location = 0;
    // Locations take effect only at link time, so this must come before glLinkProgram.
    for (const char* name : attributes) glBindAttribLocation(program, location++, name);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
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

// Textures here get level 0 only, while GL's default minifying filter expects mipmaps, so without
// this call they would be incomplete.
void SetSampling(bool smooth) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool Drawable(const std::shared_ptr<const Image>& image) { return image && image->width > 0 && image->height > 0; }

GlTextures::GlTextures() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetSampling(false);
}

GlTextures::~GlTextures() {
    for (auto& [image, texture] : textures_) glDeleteTextures(1, &texture.id);
    glDeleteTextures(1, &white_);
}

// A hit binds nothing but an upload leaves the new texture bound, so callers cannot rely on the
// binding. The cache keeps ownership of the id. Pixels changed in place after the upload are not
// noticed.
GLuint GlTextures::Texture(const std::shared_ptr<const Image>& image) {
    if (!Drawable(image)) return white_;
    auto it = textures_.find(image.get());
    // Same address, other picture: the old one was freed and its memory reused.
    if (it != textures_.end() && it->second.source.lock() != image) {
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
        it = textures_.end();
    }
    if (it != textures_.end()) return it->second.id;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    SetSampling(true);
    textures_.emplace(image.get(), GpuTexture{image, id});
    return id;
}

void GlTextures::DropUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            // The erased iterator is dead, so the walk goes on from the one erase returns.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
