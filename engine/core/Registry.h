#pragma once
// The component type registry: every component type that templates, scenes, button bindings or
// the scenario runner name is registered once with its serialised fields and named operations.
//
//   SIREN_COMPONENT(LevelPanel, BasePanel) {
//       t.Field("levelButtons", &LevelPanel::levelButtons);
//       t.Operation("GetClickLevelID", &LevelPanel::GetClickLevelID);
//   }
#include <charconv>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;
class Resources;

// What a field needs while a template is applied: the objects of the template by path.
struct FieldContext {
    std::function<GameObject*(std::string_view path)> resolveObject;
    Resources* resources = nullptr;
};

struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A reference whose path finds nothing (or an object without the component asked for): the
// template is wrong, and what it builds would reach through an empty reference.
struct ReferenceError : FieldError {
    using FieldError::FieldError;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component*, const nlohmann::json&, const FieldContext&)> apply;
    std::function<std::string(const Component*)> toText;
    // For arrays: the element count; -1 for a single value.
    std::function<int(const Component*)> size;
    // For references (and arrays of them): the object the field (or its element) points at.
    std::function<Object*(const Component*, int index)> element;
};

struct OperationInfo {
    std::string name;
    int arity = 0;
    std::function<void(Component*, const std::vector<std::string>&)> invoke;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<Component*(GameObject*)> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
    bool IsA(std::string_view typeName) const;
};

class Registry {
public:
    static Registry& Instance();
    TypeInfo& Add(std::type_index type, std::string name, std::type_index base);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Of(const Component* component) const;
    const TypeInfo* Of(std::type_index type) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::pair<TypeInfo*, std::type_index>> unresolvedBases_;
};

// ---- text and JSON conversion of field values -------------------------------------------------

std::string NumberToText(double value);
std::string NumberToText(float value);

template <class T, class = void>
struct FieldCodec;  // Read(json, context) -> T ; Text(const T&) -> string

// The readers live in Registry.cpp so that the many files that only declare fields never
// compile the JSON library; a field of these types reads exactly as the library's get<T>() does.
template <>
struct FieldCodec<int> {
    static int Read(const nlohmann::json& j, const FieldContext&);
    static std::string Text(int v) { return std::to_string(v); }
};
template <>
struct FieldCodec<long long> {
    static long long Read(const nlohmann::json& j, const FieldContext&);
    static std::string Text(long long v) { return std::to_string(v); }
};
template <>
struct FieldCodec<float> {
    static float Read(const nlohmann::json& j, const FieldContext&);
    static std::string Text(float v) { return NumberToText(v); }
};
template <>
struct FieldCodec<double> {
    static double Read(const nlohmann::json& j, const FieldContext&);
    static std::string Text(double v) { return NumberToText(v); }
};
template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& j, const FieldContext&);
    static std::string Text(bool v) { return v ? "true" : "false"; }
};
template <>
struct FieldCodec<std::string> {
    static std::string Read(const nlohmann::json& j, const FieldContext&);
    static std::string Text(const std::string& v) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static Vec2 Read(const nlohmann::json& j, const FieldContext&);
    static std::string Text(Vec2 v) { return "(" + NumberToText(v.x) + ", " + NumberToText(v.y) + ")"; }
};
template <>
struct FieldCodec<Vec3> {
    static Vec3 Read(const nlohmann::json& j, const FieldContext&);
    static std::string Text(Vec3 v) {
        return "(" + NumberToText(v.x) + ", " + NumberToText(v.y) + ", " + NumberToText(v.z) + ")";
    }
};
Color ParseColor(const nlohmann::json& j);
template <>
struct FieldCodec<Color> {
    static Color Read(const nlohmann::json& j, const FieldContext&) { return ParseColor(j); }
    static std::string Text(Color c) {
        return "(" + NumberToText(c.r) + ", " + NumberToText(c.g) + ", " + NumberToText(c.b) + ", " +
               NumberToText(c.a) + ")";
    }
};
// Visits what a range-for over the value visits (the items of an array, the values of an object).
void ForEachItem(const nlohmann::json& j, const std::function<void(const nlohmann::json&)>& each);
// An asset field: a path, or {"asset": path}; nullopt for null.
std::optional<std::string> ReadAssetPath(const nlohmann::json& j);
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E Read(const nlohmann::json& j, const FieldContext& context) {
        return static_cast<E>(FieldCodec<int>::Read(j, context));
    }
    static std::string Text(E v) { return std::to_string(static_cast<int>(v)); }
};

// References to objects of the template, by path inside it ("Form/PlayBtn"; "." is the root).
// A reference to a component type resolves to that component on the object at the path.
GameObject* ResolveReference(const nlohmann::json& j, const FieldContext& context);
Object* FindComponentByType(GameObject* object, const std::type_info& type, bool (*matches)(Object*));
std::string ObjectName(const Object* object);
std::string ObjectName(const GameObject* object);
// The type's registered name, else its demangled C++ name.
std::string ReadableTypeName(const std::type_info& type);

template <class T>
struct FieldCodec<Ref<T>> {
    static Ref<T> Read(const nlohmann::json& j, const FieldContext& context) {
        GameObject* object = ResolveReference(j, context);
        if (!object) return {};
        if constexpr (std::is_same_v<T, GameObject>) {
            return Ref<T>(object);
        } else {
            auto* found = FindComponentByType(object, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
            if (!found) throw ReferenceError("object '" + ObjectName(object) + "' has no " + ReadableTypeName(typeid(T)));
            return Ref<T>(dynamic_cast<T*>(found));
        }
    }
    static std::string Text(const Ref<T>& v) { return v ? ObjectName(v.Get()) : "null"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::vector<T> Read(const nlohmann::json& j, const FieldContext& context) {
        std::vector<T> out;
        ForEachItem(j, [&](const nlohmann::json& item) { out.push_back(FieldCodec<T>::Read(item, context)); });
        return out;
    }
    static std::string Text(const std::vector<T>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) s += ", ";
            s += FieldCodec<T>::Text(v[i]);
        }
        return s + "]";
    }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// ---- operation arguments ------------------------------------------------------------------------

template <class T>
T ParseArgument(const std::string& text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return text;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (text == "true" || text == "1") return true;
        if (text == "false" || text == "0") return false;
        throw std::invalid_argument("not a boolean: " + text);
    } else if constexpr (std::is_integral_v<T>) {
        T value{};
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) throw std::invalid_argument("not an integer: " + text);
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(std::stod(text));
    } else {
        static_assert(sizeof(T) == 0, "unsupported operation argument type");
    }
}

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class Owner, class V>
    TypeBuilder& Field(std::string name, V Owner::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.apply = [member](Component* c, const nlohmann::json& j, const FieldContext& ctx) {
            static_cast<C*>(c)->*member = FieldCodec<V>::Read(j, ctx);
        };
        f.toText = [member](const Component* c) { return FieldCodec<V>::Text(static_cast<const C*>(c)->*member); };
        if constexpr (requires(V v) { v.size(); } && !std::is_same_v<V, std::string>)
            f.size = [member](const Component* c) -> int { return static_cast<int>((static_cast<const C*>(c)->*member).size()); };
        else
            f.size = [](const Component*) -> int { return -1; };
        f.element = [member](const Component* c, int index) -> Object* {
            const V& v = static_cast<const C*>(c)->*member;
            if constexpr (IsRef<V>::value) {
                return v.Get();
            } else if constexpr (requires { typename V::value_type; } && !std::is_same_v<V, std::string>) {
                if constexpr (IsRef<typename V::value_type>::value) {
                    if (index < 0 || index >= static_cast<int>(v.size())) return nullptr;
                    return v[index].Get();
                }
            }
            return nullptr;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class Owner, class R, class... A>
    TypeBuilder& Operation(std::string name, R (Owner::*method)(A...)) {
        OperationInfo op;
        op.name = std::move(name);
        op.arity = sizeof...(A);
        op.invoke = [method](Component* c, const std::vector<std::string>& args) {
            if (args.size() != sizeof...(A))
                throw std::invalid_argument("expected " + std::to_string(sizeof...(A)) + " argument(s), got " +
                                            std::to_string(args.size()));
            CallWith(static_cast<C*>(c), method, args, std::index_sequence_for<A...>{});
        };
        info_.operations.push_back(std::move(op));
        return *this;
    }

private:
    template <class Owner, class R, class... A, size_t... I>
    static void CallWith(C* c, R (Owner::*method)(A...), const std::vector<std::string>& args,
                         std::index_sequence<I...>) {
        (c->*method)(ParseArgument<std::decay_t<A>>(args[I])...);
    }
    TypeInfo& info_;
};

struct NoBase {};

template <class C, class Base>
bool RegisterComponentType(const char* name, void (*describe)(TypeBuilder<C>&)) {
    auto& info = Registry::Instance().Add(std::type_index(typeid(C)), name, std::type_index(typeid(Base)));
    if constexpr (!std::is_abstract_v<C>) {
        info.create = [](GameObject* object) -> Component* { return AddComponentTo<C>(object); };
    }
    TypeBuilder<C> builder(info);
    describe(builder);
    return true;
}

// Defined in GameObject.h; declared here so the registry stays light.
template <class C>
C* AddComponentTo(GameObject* object);

// A named operation of a component on an object, with its arguments as texts: what a button's
// click binding in a template holds.
struct OperationCall {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    std::vector<std::string> args;
    // Throws when the target, component or operation is missing.
    void Invoke() const;
};
template <>
struct FieldCodec<OperationCall> {
    static OperationCall Read(const nlohmann::json& j, const FieldContext& context);
    static std::string Text(const OperationCall& call) { return call.component + "." + call.operation; }
};

// Invokes `operation` on `component` through the registry; false when it has no such operation.
bool InvokeOperation(Component* component, std::string_view operation, const std::vector<std::string>& args);

}  // namespace engine

#define SIREN_COMPONENT_IMPL(Type, Base, Name)                                                         \
    static void siren_describe_##Name(::engine::TypeBuilder<Type>& t);                                 \
    [[maybe_unused]] static const bool siren_registered_##Name =                                       \
        ::engine::RegisterComponentType<Type, Base>(#Type, siren_describe_##Name);                     \
    static void siren_describe_##Name([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

// Registers a component type (in its .cpp file) and opens the block that declares its fields and
// operations. Base is the registered base type, or engine::NoBase.
#define SIREN_COMPONENT(Type, Base) SIREN_COMPONENT_IMPL(Type, Base, Type)
