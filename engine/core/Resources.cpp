#include "engine/core/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace engine {

Resources::Resources(ContentRoot content) : content_(std::move(content)) {}

void Resources::Mount(std::filesystem::path directory) {
    mounts_.push_back(std::move(directory));
    ClearCache();  // a pack may replace what was loaded before it
}

void Resources::Unmount(const std::filesystem::path& directory) {
    std::erase(mounts_, directory);
    ClearCache();
}

void Resources::ClearCache() {
    templates_.clear();
    assets_.clear();
}

std::filesystem::path Resources::Locate(std::string_view path, std::initializer_list<std::string_view> extensions) const {
    // Resource paths are our own content names; refuse anything that climbs out of the folders.
    std::filesystem::path relative(path);
    for (auto& part : relative)
        if (part == "..") return {};
    if (relative.is_absolute()) return {};
    auto tryDir = [&](const std::filesystem::path& dir) -> std::filesystem::path {
        for (auto ext : extensions) {
            auto candidate = dir / (std::string(path) + std::string(ext));
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
        return {};
    };
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it)
        if (auto found = tryDir(*it); !found.empty()) return found;
    return content_.Find(path, extensions);
}

bool Resources::Exists(std::string_view path) const { return !Locate(path, {".json"}).empty(); }

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    std::string key(path);
    if (auto it = templates_.find(key); it != templates_.end()) return it->second;
    auto file = Locate(path, {".json"});
    if (file.empty()) return nullptr;
    std::ifstream in(file);
    auto tmpl = std::make_shared<Template>();
    tmpl->path = key;
    try {
        tmpl->root = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        throw ResourceError("cannot read template " + file.string() + ": " + e.what());
    }
    templates_[key] = tmpl;
    return tmpl;
}

namespace {

struct Build {
    struct Pending {
        Component* component;
        const TypeInfo* type;
        const nlohmann::json* fields;
        // Root of the nested template that declared the component; its paths are its own.
        GameObject* scope = nullptr;
        // Fields that an instance override of a later entry sets instead.
        std::vector<std::string> shadowed;
        // Set on an instance override: the root of the file that wrote it, which ".." names
        // (empty while that file is the one being instantiated, or a scene).
        bool isOverride = false;
        GameObject* outer = nullptr;
    };
    std::string source;
    std::vector<Pending> pending;
    std::vector<GameObject*> roots;
    GameObject* templateRoot = nullptr;
    // References whose path found nothing, each naming the template, the field and the path.
    std::vector<std::string> missing;
};

void ApplyTransform(GameObject* object, const nlohmann::json& j) {
    if (auto* rt = object->rectTransform(); rt && j.contains("rect")) {
        auto& r = j.at("rect");
        FieldContext none;
        if (r.contains("anchorMin")) rt->anchorMin = FieldCodec<Vec2>::Read(r["anchorMin"], none);
        if (r.contains("anchorMax")) rt->anchorMax = FieldCodec<Vec2>::Read(r["anchorMax"], none);
        if (r.contains("pivot")) rt->pivot = FieldCodec<Vec2>::Read(r["pivot"], none);
        if (r.contains("sizeDelta")) rt->sizeDelta = FieldCodec<Vec2>::Read(r["sizeDelta"], none);
        if (r.contains("size")) rt->sizeDelta = FieldCodec<Vec2>::Read(r["size"], none);
        if (r.contains("anchoredPosition")) rt->anchoredPosition = FieldCodec<Vec2>::Read(r["anchoredPosition"], none);
        if (r.contains("offsetMin")) rt->SetOffsetMin(FieldCodec<Vec2>::Read(r["offsetMin"], none));
        if (r.contains("offsetMax")) rt->SetOffsetMax(FieldCodec<Vec2>::Read(r["offsetMax"], none));
    }
    FieldContext none;
    auto* t = object->transform();
    if (j.contains("position")) t->SetLocalPosition(FieldCodec<Vec3>::Read(j["position"], none));
    if (j.contains("rotation")) t->SetLocalEulerAngles(FieldCodec<Vec3>::Read(j["rotation"], none));
    if (j.contains("scale")) {
        auto& s = j["scale"];
        t->SetLocalScale(s.is_number() ? Vec3::One() * s.get<float>() : FieldCodec<Vec3>::Read(s, none));
    }
}

GameObject* BuildObject(Build& build, const nlohmann::json& j, Transform* parent, int depth, bool* heldActive = nullptr);

Component* FindComponentNamed(GameObject* object, std::string_view typeName) {
    for (auto& component : object->components())
        if (auto* info = Registry::Instance().Of(component.get()); info && info->IsA(typeName)) return component.get();
    return nullptr;
}

// An instance of a nested template may change what its template built, by path inside the
// instance ("." is the instance itself): `{"Face/Number": {"Text": {"text": "3"}, "active": false}}`.
// A key naming a component type sets fields of that component; the others are the object's own
// active state and transform. References in overriding fields are paths inside the instance;
// ".." is the root of the file that holds the instance, so a level button can call its panel.
void ApplyOverrides(Build& build, GameObject* instance, const nlohmann::json& overrides, size_t firstPending) {
    for (auto& [path, changes] : overrides.items()) {
        GameObject* target = path == "." ? instance : instance->FindChild(path);
        if (!target) {
            Log::Error(build.source + ": override of " + instance->name() + ": no object at '" + path + "'");
            continue;
        }
        ApplyTransform(target, changes);
        if (auto a = changes.find("active"); a != changes.end() && target != instance) target->SetActive(a->get<bool>());
        for (auto& [key, fields] : changes.items()) {
            if (!fields.is_object() || key == "rect") continue;
            Component* component = FindComponentNamed(target, key);
            if (!component) {
                Log::Error(build.source + ": override of " + instance->name() + ": no " + key + " on '" + path + "'");
                continue;
            }
            for (size_t i = firstPending; i < build.pending.size(); ++i) {
                auto& earlier = build.pending[i];
                if (earlier.component != component) continue;
                for (auto& [name, value] : fields.items()) earlier.shadowed.push_back(name);
            }
            build.pending.push_back({component, Registry::Instance().Of(component), &fields, instance, {}, true});
        }
    }
}

void BuildBody(Build& build, GameObject* object, const nlohmann::json& j, int depth) {
    if (j.contains("tag")) object->SetTag(j["tag"].get<std::string>());
    ApplyTransform(object, j);
    if (auto it = j.find("components"); it != j.end()) {
        for (auto& cj : *it) {
            std::string type = cj.at("type").get<std::string>();
            const TypeInfo* info = Registry::Instance().Find(type);
            Component* component = nullptr;
            if (!info || !info->create) {
                Log::Error(build.source + ": unknown component type '" + type + "' on " + object->name());
                continue;
            }
            // A template may describe the transform's own type; take the one the object has.
            if (type == "Transform" || type == "RectTransform")
                component = object->transform();
            else
                component = info->create(object);
            if (auto e = cj.find("enabled"); e != cj.end() && !e->get<bool>()) component->SetEnabled(false);
            if (auto f = cj.find("fields"); f != cj.end()) build.pending.push_back({component, info, &*f});
        }
    }
    if (auto it = j.find("children"); it != j.end())
        for (auto& child : *it) BuildObject(build, child, object->transform(), depth + 1);
}

// A root is built inactive (`heldActive` receives the active state it should get), so no Awake
// runs before every field of the tree is bound.
GameObject* BuildObject(Build& build, const nlohmann::json& j, Transform* parent, int depth, bool* heldActive) {
    if (depth > 64) throw ResourceError(build.source + ": object tree too deep");
    auto& engine = Engine::Current();
    GameObject* object = nullptr;
    if (auto nested = j.find("template"); nested != j.end()) {
        // A nested template (a shared button, say) with local overrides.
        auto tmpl = engine.resources().LoadTemplate(nested->get<std::string>());
        if (!tmpl) throw ResourceError(build.source + ": no template " + nested->get<std::string>());
        size_t first = build.pending.size();
        object = BuildObject(build, tmpl->root, parent, depth + 1, heldActive);
        for (size_t i = first; i < build.pending.size(); ++i) {
            auto& p = build.pending[i];
            if (!p.scope) p.scope = object;
            else if (p.isOverride && !p.outer) p.outer = object;
        }
        if (j.contains("name")) object->SetName(j["name"].get<std::string>());
        if (j.contains("tag")) object->SetTag(j["tag"].get<std::string>());
        ApplyTransform(object, j);
        if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(build, object, *it, first);
        if (auto it = j.find("children"); it != j.end())
            for (auto& child : *it) BuildObject(build, child, object->transform(), depth + 1);
    } else {
        bool rect = j.contains("rect") || (parent && parent->IsRect());
        object = engine.NewObject(j.value("name", std::string("GameObject")), parent, rect);
        if (heldActive) {
            *heldActive = true;
            object->SetActive(false);
        }
        BuildBody(build, object, j, depth);
    }
    if (j.contains("active")) {
        bool active = j["active"].get<bool>();
        if (heldActive)
            *heldActive = active;
        else
            object->SetActive(active);
    }
    return object;
}

// A path inside `scope` (a nested template's root), else inside the template being built, else
// from the roots of a scene built together.
GameObject* Resolve(const Build& build, const GameObject* scope, std::string_view path) {
    if (scope) {
        if (path == ".") return const_cast<GameObject*>(scope);
        if (path.front() != '/')
            if (auto* found = scope->FindChild(path)) return found;
    }
    if (path == ".") return build.templateRoot;
    if (path.front() == '/') return GameObject::Find(path);
    if (build.templateRoot) {
        if (auto* found = build.templateRoot->FindChild(path)) return found;
    }
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto* root : build.roots) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        if (auto* found = root->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void ApplyFields(Build& build) {
    FieldContext context;
    context.resources = &Engine::Current().resources();
    const Build::Pending* current = nullptr;
    context.resolveObject = [&build, &current](std::string_view path) -> GameObject* {
        if (current->isOverride && (path == ".." || path.starts_with("../"))) {
            GameObject* outer = current->outer ? current->outer : build.templateRoot;
            if (path == "..") return outer;
            return Resolve(build, outer, path.substr(3));
        }
        return Resolve(build, current->scope, path);
    };
    for (auto& p : build.pending) {
        current = &p;
        for (auto& [name, value] : p.fields->items()) {
            if (std::find(p.shadowed.begin(), p.shadowed.end(), name) != p.shadowed.end()) continue;
            const FieldInfo* field = p.type->FindField(name);
            if (!field) {
                Log::Error(build.source + ": " + p.type->name + " has no field '" + name + "'");
                continue;
            }
            try {
                field->apply(p.component, value, context);
            } catch (const ReferenceError& e) {
                build.missing.push_back(build.source + ": " + p.type->name + "." + name + " on " +
                                        p.component->gameObject()->name() + ": " + e.what());
            } catch (const std::exception& e) {
                Log::Error(build.source + ": field " + p.type->name + "." + name + " on " +
                           p.component->gameObject()->name() + ": " + e.what());
            }
        }
    }
}

}  // namespace

GameObject* Instantiate(const Template& tmpl, Transform* parent, bool worldPositionStays) {
    Build build;
    build.source = tmpl.path;
    bool active = true;
    GameObject* root = BuildObject(build, tmpl.root, parent, 0, &active);
    build.templateRoot = root;
    build.roots.push_back(root);
    ApplyFields(build);
    if (!build.missing.empty()) {
        // Nothing of it has woken yet; what it would have built must not come to life half-bound.
        Destroy(root);
        std::string what;
        for (auto& miss : build.missing) what += (what.empty() ? "" : "; ") + miss;
        throw ResourceError(what);
    }
    if (worldPositionStays && parent) {
        Vec3 position = root->transform()->localPosition();
        Quat rotation = root->transform()->localRotation();
        root->transform()->SetPosition(position);
        root->transform()->SetRotation(rotation);
    }
    root->SetActive(active);
    return root;
}

GameObject* Instantiate(std::string_view path, Transform* parent, bool worldPositionStays) {
    auto tmpl = Engine::Current().resources().LoadTemplate(path);
    if (!tmpl) throw ResourceError("no template " + std::string(path));
    return Instantiate(*tmpl, parent, worldPositionStays);
}

void InstantiateScene(const Template& scene) {
    Build build;
    build.source = scene.path;
    std::vector<bool> active;
    if (auto it = scene.root.find("objects"); it != scene.root.end())
        for (auto& j : *it) {
            bool a = true;
            build.roots.push_back(BuildObject(build, j, nullptr, 0, &a));
            active.push_back(a);
        }
    ApplyFields(build);
    // A scene is built all the same: refusing it would leave the player with nothing at all.
    for (auto& miss : build.missing) Log::Error(miss);
    for (size_t i = 0; i < build.roots.size(); ++i) build.roots[i]->SetActive(active[i]);
}

}  // namespace engine
