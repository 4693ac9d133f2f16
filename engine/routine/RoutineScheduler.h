#pragma once
// Runs every started routine once per frame stage, each tied to an owner that can stop them all.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

class RoutineScheduler {
public:
    /// The scheduler the frame loop steps.
    static RoutineScheduler& Main();

    /// Runs the routine at once up to its first wait, then keeps stepping it each frame.
    /// Returns an empty id when it finished without waiting.
    RoutineId Start(Routine routine, const void* owner);
    void Stop(RoutineId id);
    void StopOwner(const void* owner);
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const;
    std::size_t CountOwnedBy(const void* owner) const;

    void Tick(RoutineStage stage);
    /// Seconds until the first routine can go on (see Routine::SecondsToWake).
    double SecondsToWake() const;
    /// Drops every routine (engine shutdown).
    void Clear();

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Routine routine;
        bool stopped = false;
    };
    void Compact();

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
