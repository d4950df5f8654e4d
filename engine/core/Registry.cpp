/*
 * Holds the run-time descriptions of component types and uses them to read fields from JSON and to
 * call operations by name. Types are added with their C++ type and base; base links are filled in
 * at lookup, and field, operation and IsA searches then follow them upwards. The codecs turn JSON
 * into values and throw on input they cannot use. An OperationCall is read the same way and later
 * finds its component and operation through the registry when it is invoked.
 */
#include "engine/core/Registry.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace engine {

// The static is built on first use, so types that register during static initialisation find it
// ready whatever the file order.
Registry& Registry::Instance() {
    static Registry registry;
    return registry;
}

// byName_ owns the TypeInfo and byType_ only points to it; as it lives on the heap, the returned
// reference survives growth of the maps. NoBase marks a type without a base, and other bases wait
// in unresolvedBases_.
TypeInfo& Registry::Add(std::type_index type, std::string name, std::type_index base) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    TypeInfo* raw = info.get();
    byName_[name] = std::move(info);
    byType_[type] = raw;
    if (base != std::type_index(typeid(NoBase))) unresolvedBases_.emplace_back(raw, base);
    return *raw;
}

namespace {
// Bases may register after their derived types (static initialisation order across files).
void ResolveBases(std::vector<std::pair<TypeInfo*, std::type_index>>& pending,
                  const std::unordered_map<std::type_index, TypeInfo*>& byType) {
    // Linked entries leave the list; an entry whose base is not registered yet stays and is tried
    // again at the next lookup.
    std::erase_if(pending, [&](auto& entry) {
        auto it = byType.find(entry.second);
        if (it == byType.end()) return false;
        entry.first->base = it->second;
        return true;
    });
}
}  // namespace

// Lookups are const to callers but first complete waiting base links, hence the const_cast.
const TypeInfo* Registry::Find(std::string_view name) const {
    auto* self = const_cast<Registry*>(this);
    if (!unresolvedBases_.empty()) ResolveBases(self->unresolvedBases_, byType_);
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Of(std::type_index type) const {
    auto* self = const_cast<Registry*>(this);
    if (!unresolvedBases_.empty()) ResolveBases(self->unresolvedBases_, byType_);
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid looks at the object, not the pointer, so the most derived class is found. If that class
// is not registered the result is nullptr, even when its base is.
const TypeInfo* Registry::Of(const Component* component) const {
    return component ? Of(std::type_index(typeid(*component))) : nullptr;
}

// The search goes from the type itself to its bases, so a derived field hides a base field of the
// same name.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& op : t->operations)
            if (op.name == operation) return &op;
    return nullptr;
}

bool TypeInfo::IsA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

// Whole numbers print without fraction or exponent: 3.0 gives "3" and -0.0 gives "0". Below 1e15 a
// double holds every integer exactly and the cast fits a long long. From there on to_chars picks
// the shortest form, "1e+15" for the limit itself.
std::string NumberToText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Kept apart from the double version so that 0.1f prints as "0.1"; widened to double first, it
// would print as 0.10000000149011612.
std::string NumberToText(float value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// In these readers get throws when the JSON has an unsuitable type. A fraction read as an integer
// is truncated, 2.7 to 2.
int FieldCodec<int>::Read(const nlohmann::json& j, const FieldContext&) { return j.get<int>(); }
long long FieldCodec<long long>::Read(const nlohmann::json& j, const FieldContext&) { return j.get<long long>(); }
float FieldCodec<float>::Read(const nlohmann::json& j, const FieldContext&) { return j.get<float>(); }
double FieldCodec<double>::Read(const nlohmann::json& j, const FieldContext&) { return j.get<double>(); }
bool FieldCodec<bool>::Read(const nlohmann::json& j, const FieldContext&) { return j.get<bool>(); }
std::string FieldCodec<std::string>::Read(const nlohmann::json& j, const FieldContext&) { return j.get<std::string>(); }
Vec2 FieldCodec<Vec2>::Read(const nlohmann::json& j, const FieldContext&) {
    return {j.at(0).get<float>(), j.at(1).get<float>()};
}
// A missing third element leaves z at 0, while fewer than two elements make at throw.
Vec3 FieldCodec<Vec3>::Read(const nlohmann::json& j, const FieldContext&) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.size() > 2 ? j.at(2).get<float>() : 0.0f};
}

// An object yields its values without their keys, and null yields nothing.
void ForEachItem(const nlohmann::json& j, const std::function<void(const nlohmann::json&)>& each) {
    for (auto& item : j) each(item);
}

// Accepts a plain path or an object with an "asset" entry. Null means no asset and gives nullopt,
// which differs from an empty path.
std::optional<std::string> ReadAssetPath(const nlohmann::json& j) {
    if (j.is_null()) return std::nullopt;
    return j.is_object() ? j.at("asset").get<std::string>() : j.get<std::string>();
}

// "#ff8000" gives 1, about 0.502 (128 / 255) and 0, with alpha 1 as no fourth pair is present.
// Array elements are taken as they stand, without dividing by 255.
Color ParseColor(const nlohmann::json& j) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) throw FieldError("bad colour: " + j.get<std::string>());
        auto byte = [&](size_t i) {
            unsigned v = 0;
            auto [end, ec] = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
            // from_chars stops quietly at the first character that is no hex digit, so "1g" would
            // read as 1 without the check of end.
            if (ec != std::errc() || end != s.data() + i + 2) throw FieldError("bad colour: " + s);
            return static_cast<float>(v) / 255.0f;
        };
        return {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
    }
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}

// Null and an empty path mean no object and give nullptr. A path that is given but not found
// throws, also when the context has no resolver.
GameObject* ResolveReference(const nlohmann::json& j, const FieldContext& context) {
    if (j.is_null()) return nullptr;
    std::string path = j.is_object() ? j.at("ref").get<std::string>() : j.get<std::string>();
    if (path.empty()) return nullptr;
    GameObject* object = context.resolveObject ? context.resolveObject(path) : nullptr;
    if (!object) throw ReferenceError("no object at '" + path + "'");
    return object;
}

// Returns the first match in component order and passes over components whose destruction was
// requested. The object must not be null.
Object* FindComponentByType(GameObject* object, const std::type_info&, bool (*matches)(Object*)) {
    for (auto& c : object->components())
        if (!c->IsDestroying() && matches(c.get())) return c.get();
    return nullptr;
}

std::string ReadableTypeName(const std::type_info& type) {
    if (const TypeInfo* info = Registry::Instance().Of(std::type_index(type))) return info->name;
    return DemangledName(type);
}

// A component has no name of its own here and goes by that of its game object.
std::string ObjectName(const Object* object) {
    if (!object) return "null";
    if (auto* g = dynamic_cast<const GameObject*>(object)) return g->name();
    if (auto* c = dynamic_cast<const Component*>(object)) return c->gameObject()->name();
    return "?";
}

OperationCall FieldCodec<OperationCall>::Read(const nlohmann::json& j, const FieldContext& context) {
    OperationCall call;
    call.target = j.contains("target") ? ResolveReference(j.at("target"), context) : nullptr;
    call.component = j.at("component").get<std::string>();
    call.operation = j.at("op").get<std::string>();
    if (j.contains("arg")) {
        auto& arg = j.at("arg");
        // Arguments travel as text: the number 5 becomes "5" and true becomes "true", while a
        // string is taken without the quotes that dump would add.
        call.args.push_back(arg.is_string() ? arg.get<std::string>() : arg.dump());
    }
    return call;
}

// The component is looked up at each call, by its own type name or that of a base. The first match
// decides: if it lacks the operation this throws, without trying further components.
void OperationCall::Invoke() const {
    GameObject* object = target.Get();
    if (!object) throw std::runtime_error("click target of " + component + "." + operation + " is gone");
    for (auto& c : object->components()) {
        if (c->IsDestroying()) continue;
        const TypeInfo* info = Registry::Instance().Of(c.get());
        if (info && info->IsA(component)) {
            if (!InvokeOperation(c.get(), operation, args))
                throw std::runtime_error(component + " has no operation " + operation);
            return;
        }
    }
    throw std::runtime_error("object '" + object->name() + "' has no " + component);
}

// False means that the component is null, its type is not registered or the operation is unknown.
// An exception from the operation itself passes through to the caller.
bool InvokeOperation(Component* component, std::string_view operation, const std::vector<std::string>& args) {
    const TypeInfo* info = Registry::Instance().Of(component);
    const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
    if (!op) return false;
    op->invoke(component, args);
    return true;
}

}  // namespace engine

namespace engine {
// Serves callers that already hold a GameObject, with the same result as the Object overload but
// no casts.
std::string ObjectName(const GameObject* object) { return object ? object->name() : "null"; }
}  // namespace engine
