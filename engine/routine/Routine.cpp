/*
 * Drives a coroutine by polling: each co_await goes through an await_transform overload that
 * stores a Wait in the promise, and Step later asks Ready whether that wait is over before it
 * resumes the body. An awaited routine is owned by its parent's promise and stepped through the
 * parent, so a chain of nested routines moves on from one Step call on the outermost. A failure
 * climbs the same chain: it is kept in the child's promise, moved to the parent by TakeChild and
 * rethrown at the parent's co_await.
 */
#include "engine/routine/Routine.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/storage/Log.h"
#include "engine/time/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    outcome = RoutineOutcome::Failed;
    error = std::current_exception();
    // The flag must be set before the child first runs, or a failure the parent is about to
    // receive would be logged here as well.
    if (awaited) return;  // the awaiting routine rethrows it
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine failed: ") + e.what());
    } catch (...) {
        Debug::LogError("routine failed");
    }
}

RoutineStage Routine::currentStage = RoutineStage::Update;

namespace {
Routine::Wait makeWait(Routine::Wait::Kind kind) {
    Routine::Wait w;
    w.kind = kind;
    // Frame and stage are those of the moment of waiting; Ready compares them with the current
    // ones to decide whether a frame has passed.
    w.frame = Time::frameCount();
    w.stage = Routine::currentStage;
    return w;
}
}  // namespace

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = makeWait(Wait::Kind::Scaled);
    wait.until = Time::time() + w.seconds;
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = makeWait(Wait::Kind::Realtime);
    wait.until = Time::unscaledTime() + w.seconds;
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrameWait) {
    wait = makeWait(Wait::Kind::NextFrame);
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EndOfFrameWait) {
    wait = makeWait(Wait::Kind::EndOfFrame);
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    return SetPredicate(std::move(w.pred));
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    auto pred = std::move(w.pred);
    // An empty condition counts as no longer holding, so the wait ends on the next frame instead
    // of calling an empty function.
    return SetPredicate([pred = std::move(pred)] { return !pred || !pred(); });
}

Routine::promise_type::WaitAwaiter Routine::promise_type::SetPredicate(std::function<bool()> pred) {
    wait = makeWait(Wait::Kind::Predicate);
    wait.pred = std::move(pred);
    return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& routine) {
    if (routine.handle_) routine.handle_.promise().awaited = true;
    child = std::make_unique<Routine>(std::move(routine));
    return ChildAwaiter{this};
}

bool Routine::promise_type::ChildAwaiter::await_suspend(handle_type h) const {
    // The awaited routine starts at once and runs up to its first wait, as a started routine does.
    self->child->Begin();
    // A child that ended without waiting is taken over at once, and returning false lets the
    // parent run on in the same call. TakeChild has to come first because await_resume reads
    // childError right after.
    if (self->child->Done()) {
        Routine::TakeChild(h.promise());
        return false;
    }
    self->wait = makeWait(Wait::Kind::Child);
    return true;
}

void Routine::promise_type::ChildAwaiter::await_resume() const {
    // The exchange clears the stored failure, so a parent that catches it does not meet it again
    // at its next co_await of a routine.
    if (self->childError) std::rethrow_exception(std::exchange(self->childError, nullptr));
}

void Routine::TakeChild(promise_type& p) {
    // The error is copied out before the reset, which destroys the child's coroutine and the
    // promise holding it.
    if (p.child && p.child->handle_) p.childError = p.child->handle_.promise().error;
    p.child.reset();
}

RoutineOutcome Routine::Outcome() const {
    if (!handle_) return RoutineOutcome::Succeeded;
    const RoutineOutcome outcome = handle_.promise().outcome;
    // Stopping only hides a Running outcome: a routine that had already succeeded or failed keeps
    // that result.
    return stopped_ && outcome == RoutineOutcome::Running ? RoutineOutcome::Stopped : outcome;
}

void Routine::Stop() {
    // Only a flag is set, so a routine can stop itself while running; its frame and locals live on
    // until the Routine is destroyed or assigned over.
    stopped_ = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
        stopped_ = std::exchange(other.stopped_, false);
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::Begin() {
    if (Done()) return;
    // Cleared before the resume because the body stores its next wait while it runs; clearing
    // afterwards would wipe that out.
    handle_.promise().wait = Wait{};
    handle_.resume();
}

double Routine::SecondsToWake() const {
    constexpr double never = std::numeric_limits<double>::infinity();
    if (!handle_ || handle_.done()) return never;
    const auto& w = handle_.promise().wait;
    switch (w.kind) {
        case Wait::Kind::None:
        case Wait::Kind::NextFrame:
        case Wait::Kind::EndOfFrame:
            return 0;
        case Wait::Kind::Scaled:
            // Scaled time left is turned into real seconds: with until 12, time 10 and scale 0.5
            // the result is 4. At scale 0 the wait cannot end by itself, hence infinity.
            return Time::timeScale() > 0 ? std::max(0.0, (w.until - Time::time()) / Time::timeScale()) : never;
        case Wait::Kind::Realtime:
            return std::max(0.0, w.until - Time::unscaledTime());
        case Wait::Kind::Predicate:
            return w.pred ? never : 0;
        case Wait::Kind::Child: {
            const auto& child = handle_.promise().child;
            return child ? child->SecondsToWake() : 0;
        }
    }
    return 0;
}

bool Routine::Ready(RoutineStage stage) {
    auto& w = handle_.promise().wait;
    // Strictly later, so even a wait of 0 seconds made in frame 7 ends in frame 8 at the earliest.
    const bool laterFrame = Time::frameCount() > w.frame;
    switch (w.kind) {
        case Wait::Kind::None:
            return stage == RoutineStage::Update;
        case Wait::Kind::Scaled:
            return stage == RoutineStage::Update && laterFrame && Time::time() >= w.until;
        case Wait::Kind::Realtime:
            return stage == RoutineStage::Update && laterFrame && Time::unscaledTime() >= w.until;
        case Wait::Kind::NextFrame:
            return stage == RoutineStage::Update && laterFrame;
        case Wait::Kind::EndOfFrame:
            // A wait made during Update ends in the same frame's EndOfFrame stage; one made during
            // EndOfFrame needs a later frame, or a loop of such waits would not let a frame pass.
            return stage == RoutineStage::EndOfFrame && (laterFrame || w.stage == RoutineStage::Update);
        case Wait::Kind::Predicate:
            return stage == RoutineStage::Update && laterFrame && (!w.pred || w.pred());
        case Wait::Kind::Child: {
            auto& child = handle_.promise().child;
            // Stepping the child is the test itself. When the child finishes, the parent resumes
            // within the same Step, and a child that is already done gives true without running.
            if (!child || child->Step(stage)) {
                TakeChild(handle_.promise());
                return true;
            }
            return false;
        }
    }
    return false;
}

bool Routine::Step(RoutineStage stage) {
    if (Done()) return true;
    // Set before Ready, since the body resumed below, or a child stepped inside Ready, records
    // this stage in its next wait.
    currentStage = stage;
    if (!Ready(stage)) return false;
    handle_.promise().wait = Wait{};
    handle_.resume();
    return handle_.done();
}

Routine WaitThenCall(double seconds, std::function<void()> action) {
    co_await WaitForSeconds(seconds);
    if (action) action();
}

}  // namespace engine
