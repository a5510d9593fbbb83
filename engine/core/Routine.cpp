/*
 * Allocates coroutine frames, records what each routine waits for, and resumes it when that wait
 * is over. A co_await stores its wait in the promise and suspends; RoutineRunner::Tick later tests
 * the promise through Ready and continues the routine through ResumeAt. Entries are addressed by
 * index while routines run, because a running routine may start others and grow the vector.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Time.h"

namespace ef {

namespace {
// Frames are kept in lists by size class (64-byte steps up to 4 KiB); larger ones go to the heap.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;
// The link is written into the freed block itself, so the lists need no memory of their own.
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* freeFrames[kFrameClasses] = {};

// Rounds up to whole steps: 64 bytes give class 1, 65 give (65 + 63) / 64 = 2.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c == 0 || c > kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = freeFrames[c - 1]) {
        freeFrames[c - 1] = f->next;
        return f;
    }
    // Allocates the full class size, not the requested one, so that the block fits any later frame
    // of that class.
    return ::operator new(c * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c == 0 || c > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    // The size passed here must give the same class as at allocation. Blocks go onto the list of
    // the current thread and are not handed back to the heap.
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c - 1];
    freeFrames[c - 1] = f;
}

// The error ends only this routine. The coroutine goes on to its final suspend point, where
// ResumeAt sees it as done and destroys it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown error");
    }
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    // A routine that waits in frame 10 is not ready in a Tick of the same frame, since 10 > 10 is
    // false; it continues in frame 11.
    frame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = Wait::Scaled;
    remaining = w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = Wait::Unscaled;
    remaining = w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    condition = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine child) {
    // The child runs as its own routine of the same owner; this one waits until it is gone.
    this->child = RoutineRunner::Get().Start(owner, std::move(child));
    // Start gives 0 when the child finished at once. The parent still suspends then, and the next
    // Tick that reaches it finds no wait and resumes it.
    wait = this->child ? Wait::Child : Wait::None;
    return {};
}

RoutineRunner& RoutineRunner::Get() {
    static RoutineRunner runner;
    return runner;
}

RoutineId RoutineRunner::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    // Must be set before the first resume, because a child awaited in that stretch is started with
    // this owner.
    h.promise().owner = owner;
    RoutineId id = nextId_++;
    entries_.push_back(Entry{id, owner, Handle<Behaviour>(owner), h});
    ResumeAt(entries_.size() - 1);
    return IsRunning(id) ? id : 0;
}

bool RoutineRunner::Executing(RoutineId id) const {
    for (RoutineId r : executing_) if (r == id) return true;
    return false;
}

void RoutineRunner::ResumeAt(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    const RoutineId id = entries_[index].id;
    h.promise().wait = Routine::Wait::None;
    // Works as a stack: a routine that starts another from its body has both ids here until the
    // inner one suspends.
    executing_.push_back(id);
    h.resume();
    executing_.pop_back();
    Entry& e = entries_[index]; // the vector may have grown meanwhile
    if (h.done() || e.stopRequested) {
        h.destroy();
        e.dead = true;
    }
}

// A routine with a pending stop already counts as not running, which also releases a parent
// waiting for it.
bool RoutineRunner::IsRunning(RoutineId id) const {
    for (const Entry& e : entries_) if (e.id == id && !e.dead && !e.stopRequested) return true;
    return false;
}

void RoutineRunner::Kill(Entry& e) {
    if (e.dead) return;
    // A coroutine may be destroyed only while suspended, so a running one is just marked and
    // ResumeAt destroys it afterwards.
    if (Executing(e.id)) { e.stopRequested = true; return; } // destroyed when it next suspends
    e.dead = true;
    e.handle.destroy();
}

void RoutineRunner::Stop(RoutineId id) {
    for (Entry& e : entries_) if (e.id == id) Kill(e);
}

void RoutineRunner::StopOwnedBy(const Behaviour* owner) {
    for (Entry& e : entries_) if (e.owner == owner) Kill(e);
}

// Call this once per entry and Tick, because timed waits count down here. With steps of 0.2, a
// wait of 0.5 leaves 0.3, then 0.1, and ends on the third call.
bool RoutineRunner::Ready(Entry& e) {
    auto& p = e.handle.promise();
    switch (p.wait) {
    case Routine::Wait::None: return true;
    case Routine::Wait::Frame: return Time::frameCount() > p.frame;
    case Routine::Wait::Scaled: p.remaining -= Time::deltaTime(); return p.remaining <= 0;
    case Routine::Wait::Unscaled: p.remaining -= Time::unscaledDeltaTime(); return p.remaining <= 0;
    case Routine::Wait::Until: return p.condition && p.condition();
    case Routine::Wait::Child: return !IsRunning(p.child);
    }
    return true;
}

void RoutineRunner::Tick() {
    // Routines started during the tick wait for the next one.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || entries_[i].stopRequested) continue;
        if (!entries_[i].ownerHandle) { Kill(entries_[i]); continue; }
        if (Ready(entries_[i])) ResumeAt(i);
    }
    // Erasing shifts indices, so it waits until no routine is on the stack; ResumeAt still needs
    // its index after the resume.
    if (executing_.empty()) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void RoutineRunner::Clear() {
    for (Entry& e : entries_) if (!e.dead) e.handle.destroy();
    entries_.clear();
    executing_.clear();
}

} // namespace ef
