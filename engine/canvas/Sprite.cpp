/*
 * Turns picture files into sprites and serves them to template fields. A field read passes its
 * path to Sprite::Load, which installs the loader on the given Resources and asks it for the
 * sprite; the loader locates the file, decodes it and applies the optional border settings. A
 * picture that is missing or does not decode ends as a null sprite, while bad settings are logged
 * and leave the border at zero.
 */
#include "engine/canvas/Sprite.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::shared_ptr<Sprite> LoadSpriteFile(Resources& resources, std::string_view path) {
    auto file = resources.Locate(path, {".png", ".jpg", ".jpeg"});
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = DecodeImage(bytes);
    if (!image) {
        Log::Warning("picture does not decode: " + file.string());
        return nullptr;
    }
    auto sprite = Sprite::FromImage(std::move(*image), std::string(path));
    if (auto meta = resources.Locate(path, {".sprite.json"}); !meta.empty()) {
        try {
            std::ifstream metaIn(meta);
            auto j = nlohmann::json::parse(metaIn);
            // The four numbers are converted before the border is assigned, so a short array or a
            // non-number throws and leaves the border at zero.
            if (auto b = j.find("border"); b != j.end())
                sprite->border = {b->at(0).get<float>(), b->at(1).get<float>(), b->at(2).get<float>(), b->at(3).get<float>()};
        } catch (const std::exception& e) {
            Log::Warning("sprite settings ignored: " + meta.string() + ": " + e.what());
        }
    }
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromImage(Image image, std::string path) {
    auto sprite = std::make_shared<Sprite>();
    sprite->width = image.width;
    sprite->height = image.height;
    sprite->path = std::move(path);
    sprite->pixels = std::make_shared<const Image>(std::move(image));
    return sprite;
}

void RegisterSpriteLoader(Resources& resources) { resources.RegisterLoader<Sprite>(LoadSpriteFile); }

std::shared_ptr<Sprite> Sprite::Load(Resources& resources, std::string_view path) {
    RegisterSpriteLoader(resources);
    return resources.Load<Sprite>(path);
}

Asset<Sprite> FieldCodec<Asset<Sprite>>::Read(const nlohmann::json& j, const FieldContext& context) {
    Asset<Sprite> a;
    if (j.is_null()) return a;
    a.path = j.is_object() ? j.at("asset").get<std::string>() : j.get<std::string>();
    // Without resources in the context the asset keeps just its path, and no warning is logged.
    if (context.resources) {
        a.value = Sprite::Load(*context.resources, a.path);
        if (!a.value) Log::Warning("no picture " + a.path);
    }
    return a;
}

}  // namespace engine
