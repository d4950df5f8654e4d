/*
 * Turns the text of a scenario reference into a live component, game object, field value or
 * operation. A path goes straight to the scene roots, while a dotted reference is first parsed
 * into a type name and steps, then walked from the one live component of that type through the
 * objects its fields hold. The walk stops one step early when the last name is to be read as a
 * field or called as an operation. Nothing is cached between calls, so a reference is looked up
 * afresh against the current scene, and failures leave as ReferenceError with the part resolved so
 * far.
 */
#include "game/runner/ScenarioReference.h"

#include <charconv>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {
namespace {

// One name after the type, with its list index if it had one: "items[2]" becomes name "items" and
// index 2, and "items" leaves the index unset.
struct Step {
    std::string name;
    std::optional<int> index;
};

struct Chain {
    std::string type;
    std::vector<Step> steps;
};

// Splits at dots, so "Shop.items[2].label" gives type "Shop" and the steps items[2] and label. An
// empty part, as in "Shop..label" or a trailing dot, is malformed, and so is an index on the type.
Chain ParseChain(std::string_view reference) {
    Chain chain;
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        size_t dot = reference.find('.', from);
        parts.push_back(reference.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    auto malformed = [&] { return ReferenceError("'" + std::string(reference) + "' is not a reference"); };
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        Step step;
        if (auto open = part.find('['); open != std::string_view::npos) {
            if (i == 0 || part.back() != ']') throw malformed();
            // For "items[2]" the size is 8 and the bracket stands at 5, which leaves one
            // character. The closing bracket was checked just above, so the length cannot wrap
            // below zero.
            std::string_view digits = part.substr(open + 1, part.size() - open - 2);
            int index = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // The digits must be used up completely: "2x" stops early and a number too large for
            // int sets ec, and both are refused.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) throw malformed();
            step.index = index;
            part = part.substr(0, open);
        }
        if (part.empty()) throw malformed();
        step.name = std::string(part);
        if (i == 0)
            chain.type = step.name;
        else
            chain.steps.push_back(std::move(step));
    }
    return chain;
}

std::string Describe(const Step& step) {
    return step.index ? step.name + "[" + std::to_string(*step.index) + "]" : step.name;
}

// Expects a leading slash, which the caller has checked. "/Root/A/B" looks for a root "Root" and
// then "A/B" below it, and "/Root" is the root itself. Roots may share a name, so a root without
// the wanted child does not end the search.
engine::GameObject* FindByPath(engine::Engine& engine, std::string_view path) {
    std::string_view rest = path.substr(1);
    size_t slash = rest.find('/');
    std::string_view rootName = rest.substr(0, slash);
    std::string_view below = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (rootName.empty()) throw ReferenceError("'" + std::string(path) + "' is not a path");
    for (engine::GameObject* root : engine.roots()) {
        if (root->IsDestroying() || root->name() != rootName) continue;
        engine::GameObject* found = below.empty() ? root : root->FindChild(below);
        if (found && !found->IsDestroying()) return found;
    }
    throw ReferenceError("no object at " + std::string(path));
}

// Gives null for null and for an object that is neither a game object nor a component.
engine::GameObject* GameObjectOf(engine::Object* object) {
    if (auto* g = dynamic_cast<engine::GameObject*>(object)) return g;
    if (auto* c = dynamic_cast<engine::Component*>(object)) return c->gameObject();
    return nullptr;
}

// A field is read through the component that declares it, which may be a sibling of the one the
// reference reached, so the two travel together.
struct FieldOwner {
    engine::Component* component = nullptr;
    const engine::FieldInfo* field = nullptr;
};

// The field `name` of the object: the component's own first, then any component of its object.
FieldOwner FindField(engine::Object* object, const std::string& name, const std::string& where) {
    auto& registry = engine::Registry::Instance();
    // The component reached is asked before its siblings, so a field name they share means its
    // own. A game object has no fields of its own here and goes on to the search of its
    // components.
    if (auto* c = dynamic_cast<engine::Component*>(object)) {
        if (auto* info = registry.Of(c))
            if (auto* field = info->FindField(name)) return {c, field};
    }
    if (engine::GameObject* g = GameObjectOf(object)) {
        for (auto& c : g->components()) {
            if (c->IsDestroying()) continue;
            if (auto* info = registry.Of(c.get()))
                if (auto* field = info->FindField(name)) return {c.get(), field};
        }
    }
    throw ReferenceError(where + " has no field " + name);
}

// Follows one step from `object` to the object that the field (or its element) holds.
engine::Object* Follow(engine::Object* object, const Step& step, const std::string& where) {
    FieldOwner owner = FindField(object, step.name, where);
    // A negative size marks a field that is not a list, while zero is an empty list, for which
    // index 0 is out of range.
    int size = owner.field->size(owner.component);
    std::string label = where + "." + Describe(step);
    if (step.index) {
        if (size < 0) throw ReferenceError(where + "." + step.name + " is not a list");
        if (*step.index >= size)
            throw ReferenceError(label + " is out of range: the list has " + std::to_string(size) + " element(s)");
        engine::Object* element = owner.field->element(owner.component, *step.index);
        if (!element) throw ReferenceError(label + " is not an object (a value, or a reference to nothing)");
        return element;
    }
    if (size >= 0) throw ReferenceError(label + " is a list: name an element with [i]");
    // Index -1 asks for the object held by the field itself instead of a list element.
    engine::Object* target = owner.field->element(owner.component, -1);
    if (target) return target;
    // No object came back, so the text is read just to tell an empty reference from a plain value
    // in the message.
    if (owner.field->toText(owner.component) == "null") throw ReferenceError(label + " is null");
    throw ReferenceError(label + " is a value, not an object");
}

// Resolves the type and every step but the last `keep` ones.
engine::Object* Walk(engine::Engine& engine, const Chain& chain, size_t keep, std::string& where) {
    // `where` grows with the steps taken, so an error names the part that did resolve. With keep
    // 1, "Shop.items[2].price" follows items[2] and leaves `where` at "Shop.items[2]". The sum in
    // the loop condition avoids an unsigned subtraction that would wrap when there are fewer steps
    // than `keep`.
    engine::Object* current = FindLiveComponent(engine, chain.type);
    where = chain.type;
    for (size_t i = 0; i + keep < chain.steps.size(); ++i) {
        current = Follow(current, chain.steps[i], where);
        where += "." + Describe(chain.steps[i]);
    }
    return current;
}

}  // namespace

engine::Component* FindLiveComponent(engine::Engine& engine, std::string_view typeName) {
    auto& registry = engine::Registry::Instance();
    // An unregistered name, such as a misspelt one, gets its own message, apart from a known type
    // that has nothing alive at the moment.
    if (!registry.Find(typeName)) throw ReferenceError("there is no component type " + std::string(typeName));
    std::vector<engine::Component*> live;
    engine.ForEachComponent([&](engine::Component* c) {
        if (c->IsDestroying()) return;
        const engine::TypeInfo* info = registry.Of(c);
        if (info && info->IsA(typeName)) live.push_back(c);
    });
    if (live.empty()) throw ReferenceError("no live " + std::string(typeName));
    // A sole live component is taken even when it is inactive. Activity decides only between
    // several: of three live with one active, that one is returned, and with none or two active
    // the reference is ambiguous.
    if (live.size() == 1) return live.front();
    std::vector<engine::Component*> active;
    for (auto* c : live)
        if (c->isActiveAndEnabled()) active.push_back(c);
    if (active.size() == 1) return active.front();
    throw ReferenceError(std::to_string(live.size()) + " live " + std::string(typeName) + " components (" +
                         std::to_string(active.size()) + " active): the reference is ambiguous");
}

engine::Object* ResolveObject(engine::Engine& engine, std::string_view reference) {
    if (reference.starts_with('/')) return FindByPath(engine, reference);
    Chain chain = ParseChain(reference);
    std::string where;
    return Walk(engine, chain, 0, where);
}

engine::GameObject* ResolveGameObject(engine::Engine& engine, std::string_view reference) {
    return GameObjectOf(ResolveObject(engine, reference));
}

std::string ResolveFieldText(engine::Engine& engine, std::string_view reference) {
    if (reference.starts_with('/')) throw ReferenceError("a field is named as Type.field, not by a path");
    Chain chain = ParseChain(reference);
    if (chain.steps.empty()) throw ReferenceError("'" + std::string(reference) + "' names no field");
    std::string where;
    // The last step is held back because its field may be a plain value, which Follow would
    // refuse.
    engine::Object* holder = Walk(engine, chain, 1, where);
    const Step& last = chain.steps.back();
    FieldOwner owner = FindField(holder, last.name, where);
    // Without an index the whole field is written as text, lists included.
    if (!last.index) return owner.field->toText(owner.component);
    int size = owner.field->size(owner.component);
    std::string label = where + "." + Describe(last);
    if (size < 0) throw ReferenceError(where + "." + last.name + " is not a list");
    if (*last.index >= size)
        throw ReferenceError(label + " is out of range: the list has " + std::to_string(size) + " element(s)");
    if (engine::Object* element = owner.field->element(owner.component, *last.index)) return engine::ObjectName(element);
    throw ReferenceError(label + " holds no object: compare the whole list " + where + "." + last.name + " instead");
}

// Looks for the last name among operations instead of fields, first on the component reached and
// then on the others of its game object, so the target may be a sibling of what the chain names.
OperationTarget ResolveOperation(engine::Engine& engine, std::string_view reference) {
    Chain chain = ParseChain(reference);
    if (chain.steps.empty()) throw ReferenceError("'" + std::string(reference) + "' names no operation");
    const Step& last = chain.steps.back();
    if (last.index) throw ReferenceError("'" + std::string(reference) + "' does not end with an operation name");
    std::string where;
    engine::Object* holder = Walk(engine, chain, 1, where);
    auto& registry = engine::Registry::Instance();
    if (auto* c = dynamic_cast<engine::Component*>(holder)) {
        if (auto* info = registry.Of(c); info && info->FindOperation(last.name)) return {c, last.name};
    }
    if (engine::GameObject* g = GameObjectOf(holder)) {
        for (auto& c : g->components()) {
            if (c->IsDestroying()) continue;
            if (auto* info = registry.Of(c.get()); info && info->FindOperation(last.name)) return {c.get(), last.name};
        }
    }
    throw ReferenceError(where + " has no operation " + last.name);
}

}  // namespace game
