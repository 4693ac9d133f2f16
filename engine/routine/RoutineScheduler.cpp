/*
 * Keeps started routines in a list and steps each live one per Tick, which the caller runs for
 * each stage of a frame. Because a routine may start or stop others while it runs, stopping only
 * marks an entry, and marked entries are erased once depth_ is back to 0.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

RoutineScheduler& RoutineScheduler::Main() {
    static RoutineScheduler scheduler;
    return scheduler;
}

RoutineId RoutineScheduler::Start(Routine routine, const void* owner) {
    if (!routine.Valid()) return {};
    // Ids count up from 1, so the empty id's 0 matches no entry.
    const std::uint64_t id = nextId_++;
    ++depth_;
    routine.Begin();
    --depth_;
    if (routine.Done()) return {};
    entries_.push_back(Entry{id, owner, std::move(routine)});
    return RoutineId{id};
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id.value) e.stopped = true;
    // Erasing while a Tick is under way would shift the indexes its loop uses, so the mark has to
    // do until the outermost call compacts.
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopOwner(const void* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.stopped = true;
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == id.value && !e.stopped && !e.routine.Done(); });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

std::size_t RoutineScheduler::CountOwnedBy(const void* owner) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [&](const Entry& e) { return !e.stopped && e.owner == owner; }));
}

void RoutineScheduler::Tick(RoutineStage stage) {
    // Routines started while stepping run to their first wait at once and are stepped from the next stage on.
    const std::size_t count = entries_.size();
    ++depth_;
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        // Step through a moved-out routine: entries_ may grow (and move) while it runs.
        Routine routine = std::move(entries_[i].routine);
        const bool finished = routine.Step(stage);
        entries_[i].routine = std::move(routine);
        if (finished) entries_[i].stopped = true;
    }
    --depth_;
    // Routines begun between ticks then record Update as their stage, which lets their
    // end-of-frame waits end in the coming EndOfFrame stage.
    Routine::currentStage = RoutineStage::Update;
    if (depth_ == 0) Compact();
}

double RoutineScheduler::SecondsToWake() const {
    double soonest = std::numeric_limits<double>::infinity();
    // One routine waiting for a frame brings the result to 0; with no entries it stays infinite.
    for (const Entry& e : entries_)
        if (!e.stopped) soonest = std::min(soonest, e.routine.SecondsToWake());
    return soonest;
}

void RoutineScheduler::Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }),
                   entries_.end());
}

void RoutineScheduler::Clear() {
    // The list is emptied before the old entries are destroyed, so a destructor that calls back
    // into the scheduler finds no half-destroyed entries.
    std::vector<Entry> old;
    old.swap(entries_);
}

}  // namespace engine
