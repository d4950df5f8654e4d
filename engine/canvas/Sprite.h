#pragma once
// A picture the UI draws: shared decoded pixels plus how to cut them (the border of a sliced
// panel). Sprites come from PNG or JPEG files under assets/ (resource path without extension),
// or from pictures the host or the network handed over (`Sprite::FromImage`).
//
// A file may have a companion "<path>.sprite.json" with {"border": [left, bottom, right, top]}
// in pixels, for pictures drawn as nine-slice panels.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace engine {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
    // The sprite covers the whole picture; its pivot is the centre.
    static std::shared_ptr<Sprite> FromImage(Image image, std::string path = {});
    // Loads through the engine's resources (cached); nullptr when the file is missing or does not
    // decode (a warning is logged for the latter).
    static std::shared_ptr<Sprite> Load(Resources& resources, std::string_view path);

    std::shared_ptr<const Image> pixels;
    int width = 0, height = 0;
    std::string path;  // empty for pictures made at run time
    Vec2 pivot{0.5f, 0.5f};
    SpriteBorder border;

    Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
};

// Lets `resources.Load<Sprite>(path)` find picture files. Sprite::Load and sprite fields of
// templates install it themselves.
void RegisterSpriteLoader(Resources& resources);

// Sprite fields in templates: the resource path of the picture.
template <>
struct FieldCodec<Asset<Sprite>> {
    static Asset<Sprite> Read(const nlohmann::json& j, const FieldContext& context);
    static std::string Text(const Asset<Sprite>& a) { return a.path; }
};

}  // namespace engine
