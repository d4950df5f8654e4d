#pragma once
// Every engine object (game objects and components) can be referred to through a weak handle,
// Ref<T>, that reads as empty once the object is destroyed. Nothing keeps raw pointers to objects
// across frames; a panel that is gone is a checked state, not a dangling pointer.
//
// Reaching through an empty handle (one never bound, or whose object is gone) throws
// EmptyReference, which the engine's failure guard logs like any failing callback: a template
// that left a control unbound costs the player one handler, not the game.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

class Object;

struct EmptyReference : std::logic_error {
    using std::logic_error::logic_error;
};
// Throws EmptyReference naming the type the handle was for.
[[noreturn]] void ThrowEmptyReference(const std::type_info& type);
// The C++ name of a type as written in code ("engine::Button").
std::string DemangledName(const std::type_info& type);

struct RefAnchor {
    Object* target;
};

class Object {
public:
    Object() : anchor_(std::make_shared<RefAnchor>(RefAnchor{this})) {}
    virtual ~Object() { anchor_->target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<RefAnchor>& Anchor() const { return anchor_; }
    // True from the Destroy request on; the object itself lives until the end of the frame.
    bool IsDestroying() const { return destroying_; }

private:
    friend class Engine;
    std::shared_ptr<RefAnchor> anchor_;
    bool destroying_ = false;
    bool tornDown_ = false;  // its destroy callbacks ran; freed at the next flush
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : anchor_(object ? object->Anchor() : nullptr), object_(object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return anchor_ && anchor_->target ? object_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        anchor_.reset();
        object_ = nullptr;
    }

private:
    T* Checked() const {
        T* object = Get();
        if (!object) ThrowEmptyReference(typeid(T));
        return object;
    }
    std::shared_ptr<RefAnchor> anchor_;
    T* object_ = nullptr;
};

}  // namespace engine
