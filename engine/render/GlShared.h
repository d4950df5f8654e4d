#pragma once
// What the GL backend's passes share: building their programs, how a texture is sampled, and the
// pictures the game hands over (a level's surfaces and its UI both show them), each uploaded once.
#include <epoxy/gl.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Image.h"

namespace engine {

// The shader texts go after the version line this context speaks and `defines`; the attributes
// take locations 0, 1, ... in the order given. Throws when the driver will not build it.
GLuint Link(const std::string& defines, const char* vertex, const char* fragment,
            std::initializer_list<const char*> attributes);

// For the texture bound to GL_TEXTURE_2D: filtered or nearest, never wrapping round.
void SetSampling(bool smooth);

bool Drawable(const std::shared_ptr<const Image>& image);

class GlTextures {
public:
    GlTextures();
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;
    // The picture's texture, uploaded the first time it is asked for; plain white for none.
    GLuint Texture(const std::shared_ptr<const Image>& image);
    // Lets go of the textures whose pictures the game has let go of.
    void DropUnused();

private:
    struct GpuTexture {
        std::weak_ptr<const Image> source;
        GLuint id = 0;
    };
    std::map<const Image*, GpuTexture> textures_;
    GLuint white_ = 0;
};

}  // namespace engine
