#pragma once
// Coroutines owned by a component. A coroutine function returns `Coroutine` and suspends with
//   co_await Wait(1.0f);           // game time
//   co_await WaitRealtime(0.2f);   // real time, runs on while the time scale is 0
//   co_await WaitUntil([&]{ return ready; });
//   co_await NextFrame();
//   co_await OtherCoroutine();     // runs it to its end, then continues
// Component::StartCoroutine runs it at once up to its first wait; the engine resumes it after
// Update each frame. Deactivating or destroying the owner stops it.
//
// g++ 12 destroys some temporaries of a co_await expression twice: closures (the lambda handed to
// WaitUntil) and awaiters braced right there (`co_await WaitAwaiter{...}`). So WaitUntil only
// takes closures that need no destruction: capture pointers, references and plain numbers, and
// keep what the wait owns (a shared_ptr, a string) in the coroutine's own variables. Awaiters come
// from the functions below, never braced inside the co_await.
#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

struct CoroutineWait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Until };
    Kind kind = Kind::None;
    double until = 0;  // engine time (game or real) at which to resume
    std::function<bool()> predicate;
    long long frame = 0;  // frame in which the wait began (NextFrame)
};

class Coroutine {
public:
    struct promise_type {
        CoroutineWait wait;
        std::coroutine_handle<promise_type> child;   // the nested coroutine being awaited
        std::coroutine_handle<> parent;               // who awaits this one
        std::exception_ptr exception;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                return parent ? parent : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a coroutine from another one runs it as a nested step.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        parent.promise().child = handle_;
        handle_.promise().parent = parent;
        return handle_;
    }
    void await_resume() {
        if (!handle_) return;
        auto exception = handle_.promise().exception;
        handle_.destroy();
        handle_ = {};
        if (exception) std::rethrow_exception(exception);
    }

private:
    Handle handle_;
};

// The awaiters set the wait of the coroutine that suspends; the scheduler checks it each frame.
struct WaitAwaiter {
    CoroutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) {
        h.promise().child = {};
        h.promise().wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};

// Game-time wait; it does not advance while the time scale is 0.
WaitAwaiter Wait(float seconds);
// Real-time wait; independent of the time scale.
WaitAwaiter WaitRealtime(float seconds);
// Resumes in the first frame in which the predicate holds (see the note at the top on captures).
template <class Predicate>
    requires std::is_trivially_destructible_v<Predicate> && std::is_invocable_r_v<bool, Predicate&>
WaitAwaiter WaitUntil(Predicate predicate) {
    CoroutineWait w;
    w.kind = CoroutineWait::Kind::Until;
    w.predicate = predicate;
    return {std::move(w)};
}
WaitAwaiter NextFrame();

// Identifies a running coroutine for StopCoroutine.
struct CoroutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace engine
