#pragma once
// References of the scenario language to live objects:
//   "Type"                  the one live component (or panel) of registered type Type
//   "Type.field[2].other"   then through serialised fields: a reference field (or an element of a
//                           list of them) leads to the object it holds, and the next name is a
//                           field of that component, or of any component of that game object
//   "/Root/Child/Child"     a scene object by its path from a root, inactive and persistent
//                           objects included
// Everything that names nothing throws ReferenceError with the reason. They look in `engine`.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {
class Component;
class Engine;
class GameObject;
class Object;
}  // namespace engine

namespace game {

struct ReferenceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

engine::Object* ResolveObject(engine::Engine& engine, std::string_view reference);
// The object reached, or the game object of the component reached.
engine::GameObject* ResolveGameObject(engine::Engine& engine, std::string_view reference);
// The value of the field that the reference ends with, as the registry writes it; for an element
// of a list of references, the name of the element's object.
std::string ResolveFieldText(engine::Engine& engine, std::string_view reference);

struct OperationTarget {
    engine::Component* component = nullptr;
    std::string operation;
};
// "Type.Operation" (or a longer chain ending with an operation name): the component that has it.
OperationTarget ResolveOperation(engine::Engine& engine, std::string_view reference);

// The one live component of a registered type (the active one when several live and exactly one
// is active).
engine::Component* FindLiveComponent(engine::Engine& engine, std::string_view typeName);

}  // namespace game
