#pragma once
// The game's content (the ContentRoot: assets, then what the build generated) and content packs
// mounted over it: JSON templates and scenes, pictures, sounds, models. Everything is loaded once
// by its resource path (no extension) and cached.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/ContentRoot.h"
#include "engine/core/Registry.h"

namespace engine {

class GameObject;
class Transform;

// A parsed object tree (a panel, a prefab, or a whole scene's roots); engine/core/Template.h
// holds it, for the few files that read a template's JSON.
struct Template;

struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Resources {
public:
    explicit Resources(ContentRoot content);

    // Content packs mounted later are searched first.
    void Mount(std::filesystem::path directory);
    void Unmount(const std::filesystem::path& directory);
    // The file for a resource path with one of the extensions, or empty.
    std::filesystem::path Locate(std::string_view path, std::initializer_list<std::string_view> extensions) const;
    const ContentRoot& content() const { return content_; }

    // nullptr when there is no such template; a malformed file throws ResourceError.
    std::shared_ptr<const Template> LoadTemplate(std::string_view path);
    bool Exists(std::string_view path) const;

    // Typed assets (pictures, clips, ...): modules register a loader for their type.
    template <class T>
    void RegisterLoader(std::function<std::shared_ptr<T>(Resources&, std::string_view path)> loader) {
        loaders_[std::type_index(typeid(T))] = [loader](Resources& r, std::string_view p) -> std::shared_ptr<void> {
            return loader(r, p);
        };
    }
    // nullptr when the asset is missing or has no loader.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        // The key is put together in room kept from look-up to look-up: a sound played again
        // finds its clip without asking the heap for a string.
        AssetKey(typeid(T), path);
        if (auto it = assets_.find(assetKey_); it != assets_.end()) return std::static_pointer_cast<T>(it->second);
        auto loader = loaders_.find(std::type_index(typeid(T)));
        if (loader == loaders_.end()) return nullptr;
        auto value = loader->second(*this, path);
        // Again: the loader may have loaded other assets meanwhile.
        if (value) assets_[AssetKey(typeid(T), path)] = value;
        return std::static_pointer_cast<T>(value);
    }
    void ClearCache();

private:
    const std::string& AssetKey(const std::type_info& type, std::string_view path) {
        assetKey_.assign(type.name()).append(":").append(path);
        return assetKey_;
    }

    ContentRoot content_;
    std::string assetKey_;
    std::vector<std::filesystem::path> mounts_;
    std::unordered_map<std::string, std::shared_ptr<const Template>> templates_;
    std::unordered_map<std::string, std::shared_ptr<void>> assets_;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(Resources&, std::string_view)>> loaders_;
};

// A reference to an asset by resource path, as a serialised field holds it.
template <class T>
struct Asset {
    std::string path;
    std::shared_ptr<T> value;
    explicit operator bool() const { return static_cast<bool>(value); }
    T* operator->() const { return value.get(); }
};
template <class T>
struct FieldCodec<Asset<T>> {
    static Asset<T> Read(const nlohmann::json& j, const FieldContext& context) {
        Asset<T> a;
        auto path = ReadAssetPath(j);
        if (!path) return a;
        a.path = std::move(*path);
        if (context.resources) a.value = context.resources->Load<T>(a.path);
        return a;
    }
    static std::string Text(const Asset<T>& a) { return a.path; }
};

// Builds the template's object tree under `parent` (the scene root when null). With
// worldPositionStays the root keeps its template values as world values; otherwise they are
// local to the parent. Awake and OnEnable run for what is active. A reference of the template that
// finds nothing throws ResourceError naming the template, the field and the path, and nothing of
// the template is left alive; other bad fields are logged and skipped.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr, bool worldPositionStays = false);
// Loads and instantiates a template by resource path; throws ResourceError when it is missing.
GameObject* Instantiate(std::string_view path, Transform* parent = nullptr, bool worldPositionStays = false);
// Builds the objects of a scene file into the current scene; a reference that finds nothing is
// logged as an error (naming the scene and the path) and left empty.
void InstantiateScene(const Template& scene);

}  // namespace engine
