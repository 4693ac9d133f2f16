/*
 * Checks coroutine-based routines: when they run, what stops them and how failures travel. A
 * routine started on a Behaviour runs at once to its first wait, and the scheduler then resumes it
 * during frames that the fixture's Step and RunFor produce. Routines append to the log of a Runner
 * component, so the order of lines shows the order of resumption. Time scale, the log sink and the
 * scene registry are global, so tests that change them put them back in order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/routine/Task.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Serves as owner and notebook: its routines stop when it is deactivated or destroyed, and they
// write their progress here.
class Runner : public Behaviour {
public:
    std::vector<std::string> log;
};

// Passes through three kinds of wait in turn, logging after each, so the length of the log tells
// how far it got.
Routine Waits(Runner* r) {
    r->log.push_back("begin");
    co_await WaitForSeconds(1.0);
    r->log.push_back("after 1s");
    co_await NextFrame();
    r->log.push_back("next frame");
    co_await EndOfFrame();
    r->log.push_back("end of frame");
}

using RoutineTest = korvel::test::EngineFixture;

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenWaitsScaledTime) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(Waits(r));
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
    RunFor(0.9);
    EXPECT_EQ(r->log.size(), 1u);
    // The total of 1.1 seconds passes the one-second wait and leaves about 0.1 seconds of frames
    // for the two short waits after it.
    RunFor(0.2);
    ASSERT_EQ(r->log.size(), 4u);  // the next frame and the end of that frame follow
    EXPECT_EQ(r->log[1], "after 1s");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealtimeOnes) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    // The runner is passed as a parameter because the coroutine frame keeps its own copy. A
    // capture would live in the temporary lambda, which is gone before the first resumption.
    r->StartRoutine([](Runner* self) -> Routine {
        co_await WaitForSeconds(0.5);
        self->log.push_back("scaled");
    }(r));
    r->StartRoutine([](Runner* self) -> Routine {
        co_await WaitForSecondsRealtime(0.5);
        self->log.push_back("realtime");
    }(r));
    Time::SetTimeScale(0);
    // Real time still advances by two seconds here, which is what lets the realtime wait finish.
    RunFor(2.0);
    EXPECT_EQ(r->log, std::vector<std::string>{"realtime"});
    Time::SetTimeScale(1);
    // The scaled wait made no progress while frozen, so it needs its full 0.5 seconds now, and 0.6
    // covers that.
    RunFor(0.6);
    EXPECT_EQ(r->log, (std::vector<std::string>{"realtime", "scaled"}));
}

TEST_F(RoutineTest, DeactivationAndDestroyStopTheOwnersRoutines) {
    auto* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    int ticks = 0;
    // Never ends by itself, so a count that stands still means that it was stopped from outside.
    auto counter = [](int* count) -> Routine {
        for (;;) {
            ++*count;
            co_await NextFrame();
        }
    };
    r->StartRoutine(counter(&ticks));
    RunFor(0.1);
    const int before = ticks;
    go->SetActive(false);
    RunFor(0.1);
    EXPECT_EQ(ticks, before);
    go->SetActive(true);
    // An empty routine has no body to run, and the false result tells the caller that nothing was
    // started.
    EXPECT_FALSE(r->StartRoutine(Routine{}));
    r->StartRoutine(counter(&ticks));
    Object::DestroyImmediate(go);
    // Taken after the destruction because starting the second routine already added a tick at
    // once.
    const int atDestroy = ticks;
    RunFor(0.1);
    EXPECT_EQ(ticks, atDestroy);
    // Counts the whole scheduler, so both the routine stopped by deactivation and the one stopped
    // by destruction must have been removed.
    EXPECT_EQ(RoutineScheduler::Main().Count(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineAndConditionsAndStopFromInside) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    bool flag = false;
    auto child = [](Runner* self) -> Routine {
        self->log.push_back("child start");
        co_await WaitForSeconds(0.5);
        self->log.push_back("child end");
    };
    r->StartRoutine([](Runner* self, bool* seen, auto inner) -> Routine {
        // The parent stays suspended until the child has run to its end, including the child's own
        // wait of half a second.
        co_await inner(self);
        self->log.push_back("parent resumed");
        co_await WaitUntil([seen] { return *seen; });
        self->log.push_back("flag seen");
        // Stopping from inside does not cut the running code short. The body goes on to its next
        // wait and is not resumed from there.
        self->StopAllRoutines();
        co_await NextFrame();
        self->log.push_back("never");
    }(r, &flag, child));
    RunFor(1.0);
    EXPECT_EQ(r->log, (std::vector<std::string>{"child start", "child end", "parent resumed"}));
    flag = true;
    RunFor(0.5);
    // The last line would be "never" if the stopped routine had been resumed.
    EXPECT_EQ(r->log.back(), "flag seen");
}

TEST_F(RoutineTest, ASceneLoadCompletesEvenIfTheRoutineThatStartedItStops) {
    SceneManager::RegisterScene("routine_scene", [](Scene&) { GameObject::Create("Loaded"); });
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    // Starting runs the body up to the await, so the load has been requested before StopRoutine is
    // called below.
    auto id = r->StartRoutine([](Runner* self) -> Routine {
        co_await SceneManager::LoadSceneAsync("routine_scene");
        self->log.push_back("loaded");
    }(r));
    r->StopRoutine(id);
    RunFor(0.2);
    EXPECT_TRUE(r->log.empty());
    EXPECT_NE(GameObject::Find("Loaded"), nullptr);
    // The registry is global, so the name is removed to keep it from reaching other tests.
    SceneManager::UnregisterScene("routine_scene");
}

TEST_F(RoutineTest, TaskResultComesBackOnTheMainThread) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    const auto mainId = std::this_thread::get_id();
    bool sameThread = false;
    r->StartRoutine([](Runner* self, std::thread::id mainThread, bool* same) -> Routine {
        auto task = Task<int>::Run([] { return 41 + 1; });
        const int value = co_await task;
        *same = std::this_thread::get_id() == mainThread;
        self->log.push_back(std::to_string(value));
        // Polled and not awaited, so the routine reads the failure from the task with Failed. The
        // copy captured by the condition refers to the same task.
        auto failing = Task<void>::Run([] { throw std::runtime_error("boom"); });
        auto done = [failing] { return failing.IsDone(); };
        co_await WaitUntil(done);
        self->log.push_back(failing.Failed() ? "failed" : "ok");
    }(r, mainId, &sameThread));
    // Let the workers finish before each frame, so the test does not race the pool.
    for (int i = 0; i < 10 && r->log.size() < 2; ++i) {
        // The frame that delivers the first result also submits the second task, so at least one
        // more round is needed. The limit of ten turns a missing result into a failed size check
        // and not an endless loop.
        WorkerPool::Shared().WaitIdle();
        Step();
    }
    ASSERT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->log[0], "42");
    EXPECT_EQ(r->log[1], "failed");
    EXPECT_TRUE(sameThread);
}

/// Collects the error lines of the engine's log while it lives.
struct ErrorLines {
    std::vector<std::string> lines;
    ErrorLines() {
        // The sink holds this, so the object must stay where it was built for as long as the sink
        // is installed.
        Debug::SetSink([this](Debug::Level level, const std::string& line) {
            if (level == Debug::Level::Error) lines.push_back(line);
        });
    }
    // Removes the sink without restoring an earlier one, so two of these cannot be nested.
    ~ErrorLines() { Debug::SetSink(nullptr); }
};

// The co_await makes this a coroutine even when the flag is false, so the exception is raised in
// the routine's body and is stored as its failure.
Routine Throws(bool afterAWait) {
    if (afterAWait) co_await NextFrame();
    throw std::runtime_error("child broke");
}

TEST_F(RoutineTest, ARoutineEndsAsSucceededFailedOrStopped) {
    ErrorLines errors;
    Routine ok = []() -> Routine { co_await NextFrame(); }();
    Routine failing = Throws(true);
    Routine stopped = []() -> Routine { co_await NextFrame(); }();
    for (Routine* r : {&ok, &failing, &stopped}) {
        // The three routines are driven by hand and have no owner. Begin takes each to its first
        // wait, which leaves it in the Running state.
        r->Begin();
        EXPECT_EQ(r->Outcome(), RoutineOutcome::Running);
    }
    // Stopped before the frame that would have let it finish, so the outcome must be Stopped and
    // not Succeeded.
    stopped.Stop();
    Step();
    // Step returns true for a routine that is over, however it ended, and one that was stopped
    // counts too.
    for (Routine* r : {&ok, &failing, &stopped}) EXPECT_TRUE(r->Step(RoutineStage::Update));
    EXPECT_EQ(ok.Outcome(), RoutineOutcome::Succeeded);
    EXPECT_EQ(failing.Outcome(), RoutineOutcome::Failed);
    EXPECT_NE(failing.Error(), nullptr);
    EXPECT_EQ(stopped.Outcome(), RoutineOutcome::Stopped);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("routine failed: child broke"), std::string::npos);
}

TEST_F(RoutineTest, AParentAwaitingAChildThatThrewSeesTheFailure) {
    // The child throws before its first wait or after one; the parent either lets it through or catches it.
    for (const bool afterAWait : {false, true}) {
        for (const bool parentCatches : {false, true}) {
            SCOPED_TRACE(std::string(afterAWait ? "after a wait" : "at once") + (parentCatches ? ", caught" : ""));
            // Installed before the routine starts, because a child that throws at once fails
            // inside StartRoutine.
            ErrorLines errors;
            auto* r = GameObject::Create("R")->AddComponent<Runner>();
            r->StartRoutine([](Runner* runner, bool late, bool catches) -> Routine {
                if (catches) {
                    try {
                        co_await Throws(late);
                    } catch (const std::runtime_error& e) {
                        runner->log.push_back(std::string("caught ") + e.what());
                    }
                } else {
                    co_await Throws(late);
                }
                // Reached only if the exception was caught, so an empty log shows that it passed
                // through the parent.
                runner->log.push_back("parent went on");
            }(r, afterAWait, parentCatches));
            RunFor(0.1);
            if (parentCatches) {
                EXPECT_EQ(r->log, (std::vector<std::string>{"caught child broke", "parent went on"}));
                EXPECT_TRUE(errors.lines.empty());
            } else {
                EXPECT_TRUE(r->log.empty());
                ASSERT_EQ(errors.lines.size(), 1u);  // logged once, by the routine nobody awaits
                EXPECT_NE(errors.lines[0].find("routine failed: child broke"), std::string::npos);
            }
            EXPECT_EQ(RoutineScheduler::Main().CountOwnedBy(r), 0u);
            Object::DestroyImmediate(r->gameObject());
        }
    }
}

TEST_F(RoutineTest, WaitThenCallRunsOnceAfterScaledTimeAndStopsWithItsOwner) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    auto* gone = GameObject::Create("Gone")->AddComponent<Runner>();
    // The surviving owner adds 1 and the destroyed one would add 10, so the total tells which
    // callback ran.
    int calls = 0;
    r->StartRoutine(WaitThenCall(0.5, [&] { ++calls; }));
    // A null callback is accepted: the wait runs out and nothing is called.
    r->StartRoutine(WaitThenCall(0.5, nullptr));
    gone->StartRoutine(WaitThenCall(0.5, [&] { calls += 10; }));
    Object::DestroyImmediate(gone->gameObject());
    Time::SetTimeScale(0);
    RunFor(1.0);
    EXPECT_EQ(calls, 0);
    Time::SetTimeScale(1);
    RunFor(0.4);
    EXPECT_EQ(calls, 0);
    // At scale 1 the wait has now had 0.4 + 0.2 = 0.6 seconds, past the 0.5 it needs. The frozen
    // second did not count.
    RunFor(0.2);
    EXPECT_EQ(calls, 1);
    RunFor(1.0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
