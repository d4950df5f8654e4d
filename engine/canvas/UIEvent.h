#pragma once
// The events of UI elements (a button's onClick, a slider's onValueChanged): persistent calls
// bound in the template, then the listeners added at run time, in that order. The template's
// wiring is part of the element's layout, so it runs first; code that wants the last word adds a
// listener. Each call runs inside the engine's failure guard: one failing handler is logged and
// the others still run.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Registry.h"

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // From the template; the calls take their own stored arguments.
    std::vector<OperationCall> persistentCalls;

    // Returns a handle for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({nextHandle_, std::make_shared<const Listener>(std::move(listener))});
        return nextHandle_++;
    }
    void RemoveListener(int handle) {
        std::erase_if(listeners_, [&](const Entry& e) { return e.handle == handle; });
    }
    // Runtime listeners only; the template's calls stay.
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // `origin` names the element for the log when a handler fails.
    void Invoke(const std::function<std::string()>& origin, Args... args) const {
        for (auto& call : persistentCalls)
            Guarded([&] { return origin() + " -> " + call.component + "." + call.operation; }, [&] { call.Invoke(); });
        // A listener may add or remove listeners; this round calls the ones present now, each
        // held while it runs. An element has a few at most, so they are listed on the stack.
        constexpr size_t kOnStack = 8;
        if (listeners_.size() > kOnStack) {
            std::vector<std::shared_ptr<const Listener>> snapshot;
            for (auto& entry : listeners_) snapshot.push_back(entry.listener);
            for (auto& listener : snapshot) Guarded(origin, [&] { (*listener)(args...); });
            return;
        }
        std::array<std::shared_ptr<const Listener>, kOnStack> snapshot;
        size_t count = 0;
        for (auto& entry : listeners_) snapshot[count++] = entry.listener;
        for (size_t i = 0; i < count; ++i) Guarded(origin, [&] { (*snapshot[i])(args...); });
    }

private:
    struct Entry {
        int handle;
        std::shared_ptr<const Listener> listener;
    };
    std::vector<Entry> listeners_;
    int nextHandle_ = 1;
};

template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static UIEvent<Args...> Read(const nlohmann::json& j, const FieldContext& context) {
        UIEvent<Args...> event;
        event.persistentCalls = FieldCodec<std::vector<OperationCall>>::Read(j, context);
        return event;
    }
    static std::string Text(const UIEvent<Args...>& event) {
        return FieldCodec<std::vector<OperationCall>>::Text(event.persistentCalls);
    }
};

}  // namespace engine
