#pragma once
// Routines: C++20 coroutines that run over several frames, owned by a Behaviour.
//   ef::Routine Blink() { for (;;) { Toggle(); co_await ef::WaitForSeconds{0.5f}; } }
//   StartCoroutine(Blink());
// Waits: NextFrame, WaitForSeconds (scaled time), WaitForSecondsRealtime (unscaled), WaitUntil,
// and another Routine (runs as a child, the parent resumes when it finishes).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace ef {

using RoutineId = std::uint32_t;

struct NextFrame {};
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct WaitUntil { std::function<bool()> condition; };

class Routine {
public:
    enum class Wait { None, Frame, Scaled, Unscaled, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        float remaining = 0;
        std::uint64_t frame = 0;
        std::function<bool()> condition;
        RoutineId child = 0;
        class Behaviour* owner = nullptr;

        // Coroutine frames are recycled through per-size free lists, so starting a routine
        // allocates nothing once a frame of its size has been used before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { if (handle_) handle_.destroy(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { if (handle_) handle_.destroy(); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

} // namespace ef
