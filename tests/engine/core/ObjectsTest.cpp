/*
 * Checks the object model by building small object trees, acting on them and reading back what the
 * engine did. Most tests share a fixture whose Step and RunFor advance frames, so queued messages,
 * delayed calls and pending destruction take effect between two checks. Small Behaviour subclasses
 * act as probes: they count calls or store arguments in public fields. Lifetime is the recurring
 * theme, as tests destroy an object and then look at handles, bound callbacks, interface
 * references and static slots that pointed to it. Static slots and the log sink outlive a single
 * test, so the tests that use them empty them again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Bind.h"
#include "engine/core/Event.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instance.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/storage/Log.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Holds one member for each way cloning can treat data: a plain value, a handle to be redirected,
// a handle to be kept, and an event whose listeners are not copied.
class Card : public Behaviour {
public:
    int value = 0;
    Handle<Transform> face;      // points inside the template
    Handle<GameObject> outside;  // points outside it
    Event<int> clicked;
    int awakeCount = 0;

private:
    void Awake() override { ++awakeCount; }
};

using ObjectsTest = korvel::test::EngineFixture;

TEST_F(ObjectsTest, InstantiateCopiesTheTreeAndPointsInnerHandlesIntoTheCopy) {
    auto* outside = GameObject::Create("Outside");
    auto* tmpl = GameObject::Create("CardTemplate");
    tmpl->SetActive(false);  // a template sleeps; its copies wake
    tmpl->SetTag("Card");
    auto* faceObj = GameObject::Create("Face", tmpl);
    faceObj->transform()->SetAnchoredPosition({5, 6});
    // The template is already inactive here, so Awake does not run on it and awakeCount stays 0 up
    // to the cloning.
    auto* card = tmpl->AddComponent<Card>();
    card->value = 11;
    card->face = faceObj->transform();
    card->outside = outside;
    card->clicked.Add([](int) {});

    auto* parent = GameObject::Create("Hand");
    // Passing a component clones the whole object it sits on, children included, and returns the
    // matching component of the copy.
    auto* copy = Object::Instantiate(card, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, card);
    EXPECT_EQ(copy->value, 11);
    EXPECT_EQ(copy->gameObject()->tag(), "Card");
    EXPECT_EQ(copy->gameObject()->parent(), parent);
    EXPECT_FALSE(copy->gameObject()->activeSelf());  // copies keep the template's active flag
    ASSERT_TRUE(copy->face);
    // Differing from the template's face is not enough, so the next check also ties the handle to
    // a child of this very copy.
    EXPECT_NE(copy->face.get(), card->face.get());
    EXPECT_EQ(copy->face->gameObject()->parent(), copy->gameObject());
    EXPECT_EQ(copy->face->anchoredPosition(), (Vector2{5, 6}));
    EXPECT_EQ(copy->outside.get(), outside);
    EXPECT_EQ(copy->clicked.Count(), 0u);  // listeners belong to the original
    EXPECT_EQ(copy->awakeCount, 0);
    // Activation runs the postponed Awake inside the call, with no frame in between.
    copy->gameObject()->SetActive(true);
    EXPECT_EQ(copy->awakeCount, 1);
}

TEST_F(ObjectsTest, HierarchyOrderLookupsAndFind) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A", root);
    auto* b = GameObject::Create("B", root);
    auto* c = GameObject::Create("C", root);
    b->SetTag("KorvelGame");
    // Children start in creation order A, B, C. Moving C to index 0 gives C, A, B, and sending A
    // to the end gives C, B, A, which puts A at index 2.
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(2), a->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);

    b->AddComponent<Card>();
    EXPECT_EQ(root->GetComponentInChildren<Card>(), b->GetComponent<Card>());
    EXPECT_EQ(GameObject::FindWithTag("KorvelGame"), b);
    EXPECT_EQ(GameObject::Find("B"), b);
    EXPECT_EQ(GameObject::Find("Root/B"), b);
    EXPECT_EQ(FindObjectOfType<Card>(), b->GetComponent<Card>());
    // From here on the default searches skip B. The overload taking true still finds its Card,
    // which shows that the component is hidden and not gone.
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(FindObjectOfType<Card>(), nullptr);
    EXPECT_NE(FindObjectOfType<Card>(true), nullptr);
    // The upward search begins at the object itself, so B's own transform is returned and not the
    // root's, even though B is inactive.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
}

TEST_F(ObjectsTest, ReparentingKeepsWorldPositionWhenAsked) {
    auto* p1 = GameObject::Create("P1");
    p1->transform()->SetAnchoredPosition({100, 0});
    auto* p2 = GameObject::Create("P2");
    p2->transform()->SetAnchoredPosition({0, 50});
    p2->transform()->SetLocalScale({2, 2, 1});
    auto* child = GameObject::Create("Child", p1);
    child->transform()->SetAnchoredPosition({10, 10});
    EXPECT_EQ(child->transform()->position(), (Vector3{110, 10, 0}));
    // Keeping the world position means solving for new local values: (110 - 0) / 2 = 55 and (10 -
    // 50) / 2 = -20, with local scale 1 / 2 = 0.5 to cancel the parent's scale of 2.
    child->transform()->SetParent(p2->transform(), true);
    EXPECT_NEAR(child->transform()->position().x, 110, 1e-3);
    EXPECT_NEAR(child->transform()->position().y, 10, 1e-3);
    EXPECT_NEAR(child->transform()->localScale().x, 0.5, 1e-6);
    // With false the local values stay as they are and the world position moves instead. This also
    // puts the child back under P1, which the cycle check below depends on.
    child->transform()->SetParent(p1->transform(), false);
    EXPECT_EQ(child->transform()->localPosition().xy(), (Vector2{55, -20}));
    // A parent cannot become its own descendant.
    p1->transform()->SetParent(child->transform());
    // The refused call leaves P1 without a parent.
    EXPECT_EQ(p1->transform()->parent(), nullptr);
}

TEST_F(ObjectsTest, AnchorsPlaceAChildInItsParentRectangle) {
    auto* canvas = GameObject::Create("Canvas");
    canvas->transform()->SetSizeDelta({1080, 1920});
    auto* corner = GameObject::Create("TopRight", canvas);
    corner->transform()->SetAnchors({1, 1}, {1, 1});
    corner->transform()->SetPivot({1, 1});
    corner->transform()->SetSizeDelta({200, 100});
    corner->transform()->SetAnchoredPosition({-20, -30});
    // The parent's top-right corner lies at (540, 960) from its centre. Adding the anchored offset
    // (-20, -30) gives (520, 930); the size plays no part, because the position is that of the
    // pivot.
    EXPECT_EQ(corner->transform()->localPosition().xy(), (Vector2{520, 930}));
    auto* stretch = GameObject::Create("Stretch", canvas);
    stretch->transform()->SetAnchors({0, 0}, {1, 1});
    stretch->transform()->SetSizeDelta({-100, 0});
    // With stretched anchors the size delta is added to the parent's size: 1080 - 100 = 980 wide
    // and 1920 + 0 = 1920 high.
    EXPECT_FLOAT_EQ(stretch->transform()->width(), 980);
    EXPECT_FLOAT_EQ(stretch->transform()->height(), 1920);
}

TEST(EventTest, HandlersRunInOrderAndMayRemoveDuringRaise) {
    Event<int> ev;
    std::vector<std::string> log;
    // Declared ahead of the first handler, which captures it by reference, and filled in by the
    // second Add before the event is raised.
    Subscription second;
    ev.Add([&](int v) {
        log.push_back("first " + std::to_string(v));
        ev.Remove(second);
        // A handler added during a raise is not called by that same raise, so "added" is missing
        // from the expected log.
        ev.Add([&](int) { log.push_back("added"); });
    });
    second = ev.Add([&](int) { log.push_back("second"); });
    ev.Add([&](int) { log.push_back("third"); });
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "third"}));
    log.clear();
    // Clear also drops the handler that was added during the raise, so the next raise finds
    // nothing to call.
    ev.Clear();
    ev.Raise(2);
    EXPECT_TRUE(log.empty());
}

TEST(EventTest, ClearWhileRaisingStopsTheRest) {
    Event<> ev;
    int calls = 0;
    ev.Add([&] {
        ++calls;
        ev.Clear();
    });
    ev.Add([&] { ++calls; });
    ev.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ev.Empty());
}

class Manager : public Singleton<Manager> {};

// The first component claims the static slot as soon as it is added and moves its object to the
// persistent scene. A later one gives way and leaves the slot untouched.
TEST_F(ObjectsTest, SingletonDuplicatesDestroyThemselvesAndInstanceClearsOnDestroy) {
    auto* first = GameObject::Create("M1")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), first);
    EXPECT_EQ(first->gameObject()->scene(), SceneManager::PersistentScene());
    // A handle is used because the object is expected to vanish, and a raw pointer could not be
    // tested afterwards.
    Handle<GameObject> dup = GameObject::Create("M2");
    dup->AddComponent<Manager>();
    Step();
    EXPECT_FALSE(dup);
    EXPECT_EQ(Manager::instance.get(), first);
    Object::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(Manager::instance);
}

// Makes its methods reachable by name from Awake. The callbacks capture this, so they are valid
// only as long as the component is.
class Receiver : public Behaviour {
public:
    std::vector<std::string> got;
    int ticks = 0;

private:
    void Awake() override {
        RegisterMethod("UpdateStatus", [this](const std::string& arg) { got.push_back(arg); });
        RegisterMethod("Tick", [this](const std::string&) { ++ticks; });
    }
};

TEST_F(ObjectsTest, MessagesAndDelayedCallsByName) {
    auto* go = GameObject::Create("QZSDK");
    auto* r = go->AddComponent<Receiver>();
    EXPECT_TRUE(go->SendMessage("UpdateStatus", "{\"ok\":1}"));
    // The result tells whether a receiver for the name was found, so an unknown name is reported
    // to the caller and does not throw.
    EXPECT_FALSE(go->SendMessage("NoSuchMethod"));
    EXPECT_EQ(r->got, std::vector<std::string>{"{\"ok\":1}"});

    // Calls fall due at 0.2, 1.2 and 2.2 seconds. The checks at 0.1, 0.25 and 2.25 seconds
    // therefore expect 0, 1 and 3 ticks.
    r->InvokeRepeating("Tick", 0.2f, 1.0f);
    RunFor(0.1);
    EXPECT_EQ(r->ticks, 0);
    RunFor(0.15);
    EXPECT_EQ(r->ticks, 1);
    RunFor(2.0);
    EXPECT_EQ(r->ticks, 3);
    EXPECT_TRUE(r->IsInvoking("Tick"));
    // Without the cancel, the next two seconds would bring further ticks at 3.2 and 4.2.
    r->CancelInvoke("Tick");
    RunFor(2.0);
    EXPECT_EQ(r->ticks, 3);

    int once = 0;
    // This form takes the callable directly, so the name need not be registered with
    // RegisterMethod.
    r->Invoke("Once", 0.5f, [&] { ++once; });
    go->SetActive(false);  // delayed calls belong to an active object
    RunFor(1.0);
    EXPECT_EQ(once, 0);
}

}  // namespace

#include <functional>
#include <thread>

#include "engine/core/NativeMessages.h"

namespace {

TEST_F(ObjectsTest, NativeMessagesFromAnotherThreadArriveOnTheMainThreadNextFrame) {
    auto* r = GameObject::Create("QZSDK")->AddComponent<Receiver>();
    std::thread sender([] { NativeMessages::Send("QZSDK", "UpdateStatus", "from plug-in"); });
    // Joining first guarantees that the message has been sent, so an empty list means it is
    // waiting for the frame and not that the thread is late.
    sender.join();
    EXPECT_TRUE(r->got.empty());
    Step();
    EXPECT_EQ(r->got, std::vector<std::string>{"from plug-in"});
    NativeMessages::Send("Nobody", "UpdateStatus", "x");
    Step();  // dropped with a log line, no crash
}

}  // namespace

namespace {

// The event is a member, so destroying the component ends the event's life as well, even in the
// middle of a raise.
class Owner : public Behaviour {
public:
    Event<> fired;
};

TEST_F(ObjectsTest, AHandlerMayDestroyTheObjectThatOwnsTheEvent) {
    auto* go = GameObject::Create("Owner");
    auto* owner = go->AddComponent<Owner>();
    int after = 0;
    owner->fired.Add([go] { Object::DestroyImmediate(go); });
    owner->fired.Add([&after] { ++after; });
    owner->fired.Raise();  // ASan reports any read of the dead event here
    // The second handler must not run, because the first one destroyed the list that held it.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(GameObject::Find("Owner"), nullptr);
}

// Offers three shapes to bind: no arguments, several arguments, and a const method with a result.
class Counter : public Behaviour {
public:
    int calls = 0;
    int sum = 0;
    void Hit() { ++calls; }
    void Add(int a, int b) { sum += a + b; }
    bool Ready() const { return true; }
};

TEST_F(ObjectsTest, ABoundCallbackRunsOnlyWhileItsTargetLives) {
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    std::function<void()> hit = Bind(c, &Counter::Hit);
    std::function<void(int)> add = Bind(c, &Counter::Add, 10);  // bound arguments come first
    std::function<bool()> ready = Bind(c, &Counter::Ready);
    // The target arrives as a parameter and is not captured, so Bind can check that it lives
    // before the body touches it.
    std::function<void()> lambda = Bind(c, [](Counter* self) { self->sum += 100; });
    hit();
    add(5);
    lambda();
    EXPECT_EQ(c->calls, 1);
    // add(5) contributes 10 + 5 and the lambda 100, which makes 115.
    EXPECT_EQ(c->sum, 115);
    EXPECT_TRUE(ready());
    Object::DestroyImmediate(c->gameObject());
    hit();  // ASan reports any touch of the dead component
    add(1);
    lambda();
    // Ready returns true whenever it runs, so false here proves that the method was not called and
    // that a default value came back.
    EXPECT_FALSE(ready());
}

struct IView {
    virtual ~IView() = default;
    virtual int Seats() const = 0;
};
class SceneView : public Behaviour, public IView {
public:
    int Seats() const override { return 4; }
};
struct PlainView : IView {
    int Seats() const override { return 2; }
};

TEST_F(ObjectsTest, AnInterfaceRefReadsNullWithTheComponentThatImplementsIt) {
    auto* view = GameObject::Create("V")->AddComponent<SceneView>();
    InterfaceRef<IView> ref = view;
    PlainView plain;
    // A plain object has no engine lifetime to follow, so its owner must keep it alive. Here it is
    // declared before the reference and is destroyed after it.
    InterfaceRef<IView> plainRef = &plain;
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Seats(), 4);
    EXPECT_EQ(plainRef->Seats(), 2);
    EXPECT_FALSE(InterfaceRef<IView>());
    Object::DestroyImmediate(view->gameObject());
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(plainRef);
}

// Claims a shared slot on waking and gives it up on destruction. Duplicates go through both calls
// too, so Release takes this and must ignore anyone but the holder.
class Panel : public Behaviour {
public:
    static inline SceneInstance<Panel> instance;

private:
    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }
};

TEST_F(ObjectsTest, TheFirstSceneInstanceKeepsTheSlotUntilItIsDestroyed) {
    std::vector<std::string> warnings;
    Debug::SetSink([&](Debug::Level level, const std::string& line) {
        if (level == Debug::Level::Warning) warnings.push_back(line);
    });
    auto* first = GameObject::Create("P1")->AddComponent<Panel>();
    EXPECT_TRUE(warnings.empty());
    auto* second = GameObject::Create("P2")->AddComponent<Panel>();
    // The sink is removed before the first ASSERT, because an early return would leave it writing
    // to a vector that no longer exists.
    Debug::SetSink({});
    EXPECT_EQ(Panel::instance.get(), first);
    ASSERT_EQ(warnings.size(), 1u);  // the duplicate is a scene-data mistake and says so
    EXPECT_NE(warnings[0].find("\"P2\""), std::string::npos);
    EXPECT_NE(warnings[0].find("\"P1\""), std::string::npos);
    EXPECT_FALSE(Panel::instance.TryClaim(second));
    Object::DestroyImmediate(second->gameObject());  // a later one leaving does not clear the holder
    EXPECT_EQ(Panel::instance.get(), first);
    Object::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(Panel::instance);
    auto* third = GameObject::Create("P3")->AddComponent<Panel>();
    EXPECT_EQ(Panel::instance.get(), third);
    // The slot is static, so it is emptied here for whatever runs next in the same process.
    Object::DestroyImmediate(third->gameObject());
}

class Registry {
public:
    // Numbers each construction, so two objects can be told apart even if the second reuses the
    // first one's address.
    int made = ++count;
    static inline int count = 0;

private:
    // The constructor is private, so the holder needs friendship to create the object.
    friend class LazyInstance<Registry>;
    Registry() = default;
};

TEST(LazyInstanceTest, MadeOnFirstUseAndAgainAfterReset) {
    using Shared = LazyInstance<Registry>;
    // Starts from an empty slot, whatever an earlier run in the same process left behind. Peek
    // then shows that looking does not create the object.
    Shared::Reset();
    EXPECT_EQ(Shared::Peek(), nullptr);
    Registry& a = Shared::Get();
    EXPECT_EQ(&Shared::Get(), &a);
    EXPECT_EQ(Shared::Peek(), &a);
    // Copied out before the reset, since the reference dangles once the object is gone.
    const int first = a.made;
    Shared::Reset();
    EXPECT_EQ(Shared::Get().made, first + 1);
    Shared::Reset();
}

}  // namespace
