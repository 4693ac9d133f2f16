/*
 * Pins down the order in which behaviours are woken, enabled, started, updated, disabled and
 * destroyed, and when scene loads and destruction take effect. Recorder components write each
 * callback into one shared journal, and a test compares it with the exact sequence it expects.
 * Many tests run a frame and clear the journal first, so that the setup callbacks stay out of the
 * comparison. Handles show whether an object is gone without touching a dead pointer. The last
 * tests cover the frame loop itself: exceptions thrown by updates, and preferences saved at the
 * end of a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Global because recorders are often destroyed before their entries are read. Entries can still
// arrive while the engine shuts down, so it is cleared at the start of each test.
std::vector<std::string> journal;

// Writes label and callback name to the journal. The label is read at the moment of the call, so a
// change made before Awake shows up in every entry.
class Recorder : public Behaviour {
public:
    std::string label = "?";
    Recorder() = default;
    explicit Recorder(std::string l) : label(std::move(l)) {}
    Recorder(const Recorder&) = default;

private:
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override {
        if (logUpdates) journal.push_back(label + ".Update");
    }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }

public:
    // Off by default, so an expected sequence does not depend on how many frames were run.
    bool logUpdates = false;
};

class LifecycleTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
    }
    void TearDown() override {
        // Runs after every test of this fixture, including those that registered no scene.
        SceneManager::UnregisterScene("test_scene");
        EngineFixture::TearDown();
    }
};

TEST_F(LifecycleTest, EveryWakeOfALoadedSceneRunsBeforeAnyStart) {
    // Nothing is woken while this builder runs: the "built" entry comes ahead of the first Awake.
    SceneManager::RegisterScene("test_scene", [](Scene&) {
        auto* a = GameObject::Create("A");
        a->AddComponent<Recorder>("a");
        auto* b = GameObject::Create("B", a);
        auto* rb = b->AddComponent<Recorder>("b");
        rb->label = "b2";  // fields set by the scene data are seen by Awake
        GameObject::Create("C")->AddComponent<Recorder>("c");
        journal.push_back("built");
    });
    auto op = SceneManager::LoadSceneAsync("test_scene");
    ASSERT_TRUE(RunUntil([&] { return op->IsDone(); }, 1));
    EXPECT_TRUE(op->succeeded());
    Step();
    // Each object is woken and enabled before the next one, parent A before its child B, then C.
    // All the starts come after the last OnEnable.
    const std::vector<std::string> expected = {"built",   "a.Awake",    "a.OnEnable", "b2.Awake", "b2.OnEnable",
                                               "c.Awake", "c.OnEnable", "a.Start",    "b2.Start", "c.Start"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, AsyncLoadReportsProgressAndUnknownSceneFailsAtOnce) {
    SceneManager::RegisterScene("test_scene", [](Scene&) { GameObject::Create("X"); });
    auto op = SceneManager::LoadSceneAsync("test_scene");
    // The load never finishes inside the call, and one frame later it is still strictly between 0
    // and 1.
    EXPECT_FALSE(op->IsDone());
    Step();
    EXPECT_GT(op->progress(), 0.0f);
    EXPECT_LT(op->progress(), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return op->IsDone(); }, 1));
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(SceneManager::GetSceneByName("test_scene"), nullptr);

    // An unknown scene gives an operation that is already done, not a null one, so callers have to
    // check succeeded().
    auto missing = SceneManager::LoadSceneAsync("no_such_scene");
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->succeeded());

    auto unload = SceneManager::UnloadSceneAsync("test_scene");
    ASSERT_TRUE(RunUntil([&] { return unload->IsDone(); }, 1));
    EXPECT_EQ(SceneManager::GetSceneByName("test_scene"), nullptr);
    // Unloading destroys the scene's objects as well as removing its name.
    EXPECT_EQ(GameObject::Find("X"), nullptr);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationDoesNotWakeAgain) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    // Runs the starts now, so that the cleared journal would show any wrong second Awake or Start.
    Step();
    journal.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the object's own flag and ignores the parent; activeInHierarchy takes the
    // parent into account.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    Step();
    const std::vector<std::string> expected = {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, AnObjectCreatedInactiveWakesOnlyWhenActivated) {
    auto* go = GameObject::Create("Late");
    // Has to come before AddComponent, because a component added to an active object wakes at
    // once.
    go->SetActive(false);
    go->AddComponent<Recorder>("late");
    Step();
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    Step();
    const std::vector<std::string> expected = {"late.Awake", "late.OnEnable", "late.Start"};
    EXPECT_EQ(journal, expected);
}

// Destroys the victim, if it still exists, and then its own object from inside Update. It does
// nothing until armed, so the test can get the starts out of the way first.
class SelfDestroyer : public Behaviour {
public:
    Handle<GameObject> victim;
    bool armed = false;

private:
    void Update() override {
        if (!armed) return;
        if (victim) Object::Destroy(victim.get());
        // Destroy only marks the object here. This behaviour stays valid until its Update has
        // returned.
        Object::Destroy(gameObject());
    }
};

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    auto* victim = GameObject::Create("Victim");
    auto* rec = victim->AddComponent<Recorder>("v");
    rec->logUpdates = true;
    auto* killer = GameObject::Create("Killer")->AddComponent<SelfDestroyer>();
    killer->victim = victim;
    // Handles are needed for the checks below, since the raw pointers dangle once the frame has
    // ended.
    Handle<SelfDestroyer> killerHandle = killer;
    Handle<GameObject> victimHandle = victim;
    Step();  // starts
    journal.clear();
    killer->armed = true;
    Step();  // the killer destroys both during this frame's updates
    EXPECT_FALSE(killerHandle);
    EXPECT_FALSE(victimHandle);
    // The victim was still updated in the frame of the destroy, then disabled and destroyed.
    const std::vector<std::string> expected = {"v.Update", "v.OnDisable", "v.OnDestroy"};
    EXPECT_EQ(journal, expected);
    Step();
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
}

TEST_F(LifecycleTest, HandlesReadNullAfterDestroyOfObjectOrComponent) {
    auto* go = GameObject::Create("H");
    auto* rec = go->AddComponent<Recorder>("h");
    Handle<Recorder> compHandle = rec;
    Handle<Transform> transformHandle = go->transform();
    // Destroying a component leaves its object and the other components alive, so the transform
    // handle still holds.
    Object::DestroyImmediate(rec);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(transformHandle);
    Object::DestroyImmediate(go);
    // The transform goes with its object.
    EXPECT_FALSE(transformHandle);
    EXPECT_EQ(compHandle.get(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    auto* go = GameObject::Create("Later");
    Handle<GameObject> h = go;
    Object::Destroy(go, 1.0f);
    RunFor(0.5);
    EXPECT_TRUE(h);
    // Brings the total to 1.1 s, just past the delay of 1 s.
    RunFor(0.6);
    EXPECT_FALSE(h);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, ABehaviourDestroyedBeforeItsStartIsNeverStarted) {
    auto* go = GameObject::Create("Short");
    go->AddComponent<Recorder>("s");
    // The behaviour is awake and enabled but still waiting for its start, so it must also be taken
    // off that waiting list.
    Object::DestroyImmediate(go);  // ASan reports any use of the dead behaviour at the next frame's starts
    Step();
    // OnDisable and OnDestroy still run, as they answer Awake and OnEnable; only Start is missing.
    const std::vector<std::string> expected = {"s.Awake", "s.OnEnable", "s.OnDisable", "s.OnDestroy"};
    EXPECT_EQ(journal, expected);
}

// Fails in both update phases. The message is the name of the phase, so the log line shows which
// call threw.
class Thrower : public Behaviour {
public:
    bool plain = false;  // throws something that is not a std::exception

private:
    void Update() override { Throw("Update"); }
    void LateUpdate() override { Throw("LateUpdate"); }
    void Throw(const char* where) {
        // An int can be caught by catch (...) but not by a handler for std::exception, so the
        // engine needs both.
        if (plain) throw 7;
        throw std::runtime_error(where);
    }
};

TEST_F(LifecycleTest, AnUpdateThatThrowsAnythingIsLoggedAndTheFrameGoesOn) {
    std::vector<std::string> errors;
    // The sink refers to the local list, so it has to be removed before the test returns.
    Debug::SetSink([&](Debug::Level level, const std::string& line) {
        if (level == Debug::Level::Error) errors.push_back(line);
    });
    GameObject::Create("A")->AddComponent<Thrower>();
    GameObject::Create("B")->AddComponent<Thrower>()->plain = true;
    // Created after both throwers, so its single update shows that the frame carried on past them.
    auto* after = GameObject::Create("C")->AddComponent<Recorder>("C");
    after->logUpdates = true;
    Step();
    Debug::SetSink(nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "C.Update"), 1);
    // Two throwers in two phases give four lines. All updates come before any late update, so the
    // order is A, B, A, B.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("Update failed: Update"), std::string::npos);
    EXPECT_NE(errors[1].find("Update failed"), std::string::npos);
    EXPECT_NE(errors[2].find("LateUpdate failed: LateUpdate"), std::string::npos);
    EXPECT_NE(errors[3].find("LateUpdate failed"), std::string::npos);
}

class PrefsWriter : public Behaviour {
public:
    int keys = 0;

private:
    void Update() override {
        for (int i = 0; i < keys; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i + 1);
        // Reset so that a request changes preferences in one frame and later frames leave them
        // alone.
        keys = 0;
    }
};

// A killed app must lose at most the frame it died in: the frame that changes preferences writes them.
TEST_F(LifecycleTest, PreferencesChangedInAFrameAreOnDiskWhenItEnds) {
    const std::string file = dataDir() + "/prefs.json";
    auto* writer = GameObject::Create("Writer")->AddComponent<PrefsWriter>();
    Step();
    EXPECT_FALSE(FileIO::Exists(file)) << "a frame without changes writes nothing";
    writer->keys = 3;
    // Writes key0 = 1, key1 = 2 and key2 = 3 during the update; the file must exist as soon as
    // this frame is over.
    Step();
    const auto text = FileIO::ReadAllText(file);
    ASSERT_TRUE(text);
    for (const char* key : {"\"key0\"", "\"key1\"", "\"key2\""}) EXPECT_NE(text->find(key), std::string::npos) << key;
    // With the file gone, a needless second save in the next frame would show by bringing it back.
    ASSERT_TRUE(FileIO::Delete(file).Ok());
    Step();
    EXPECT_FALSE(FileIO::Exists(file)) << "saved changes are not written again";
}

}  // namespace
