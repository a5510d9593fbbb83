#pragma once
// Resumes the routines of every behaviour once per frame, after Update.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace ef {

class Behaviour;

class RoutineRunner {
public:
    static RoutineRunner& Get();

    // Runs the routine at once up to its first wait; 0 when it finished without waiting.
    RoutineId Start(Behaviour* owner, Routine routine);
    void Stop(RoutineId id);
    void StopOwnedBy(const Behaviour* owner);
    bool IsRunning(RoutineId id) const;
    // One frame: resume every routine whose wait is over.
    void Tick();
    void Clear();
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        RoutineId id;
        Behaviour* owner;
        Handle<Behaviour> ownerHandle;
        Routine::Handle handle;
        bool dead = false;
        bool stopRequested = false;
    };
    bool Ready(Entry& e);
    void ResumeAt(std::size_t index);
    void Kill(Entry& e);
    bool Executing(RoutineId id) const;
    std::vector<RoutineId> executing_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    bool ticking_ = false;
};

} // namespace ef
