/*
 * Checks the shared event bus, where listeners are registered under a type and a dispatch hands a
 * std::any to those of that type. A listener is recognised by its target pointer and name, not by
 * its callable, so a newly built Recorder can stand for one registered earlier. Recorders append
 * their name to `calls`, which therefore shows who ran and in what order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "sdk/base/QZLogger.h"
#include "sdk/base/QZObservable.h"
#include "tests/sdk/base/LogCapture.h"

namespace {

using QZ::QZListener;
using QZ::QZObservable;
using QZ::QZObservableType;

class QZObservableTest : public ::testing::Test {
protected:
    void SetUp() override {
        QZObservable::Instance().ResetForTests();
        QZLogger::Init(0);
    }
    // The registered callbacks hold a pointer to this fixture, so the bus is emptied before the
    // fixture is destroyed.
    void TearDown() override {
        QZObservable::Instance().ResetForTests();
        QZLogger::ResetForTests();
    }
    // Without a target the fixture itself is used, so two recorders of the same name count as one
    // listener.
    QZListener Recorder(const std::string& name, const void* target = nullptr) {
        return {target ? target : this, name, [this, name](const std::any&) { calls.push_back(name); }};
    }
    QZObservable& bus = QZObservable::Instance();
    std::vector<std::string> calls;
};

TEST_F(QZObservableTest, ListenersRunInRegistrationOrderOncePerTypeAndAFailingOneIsSkipped) {
    bus.ExecuteListener(1, QZObservableType::Login);  // nobody registered: nothing happens
    bus.RegisterListener(Recorder("a"), QZObservableType::Login);
    // The dispatch catches this exception, logs its message once as fatal and goes on to "c".
    bus.RegisterListener({this, "b", [](const std::any&) { throw std::runtime_error("b broke"); }},
                         QZObservableType::Login);
    bus.RegisterListener(Recorder("c"), QZObservableType::Login);
    bus.RegisterListener(Recorder("a"), QZObservableType::Login);  // same target and callback: not again
    bus.RegisterListener(Recorder("p"), QZObservableType::PushNotif);
    korvel::test::LogCapture log;
    bus.ExecuteListener(std::string("payload"), QZObservableType::Login);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(log.Count("[FATAL]: [QZSDK/Observable]: b broke"), 1);
    calls.clear();
    bus.ExecuteListener(0, QZObservableType::LocalNotif);
    EXPECT_TRUE(calls.empty());
}

TEST_F(QZObservableTest, ListenersAreTheSameByTargetAndName) {
    int other = 0;
    bus.RegisterListener(Recorder("a"), QZObservableType::DeepLink);
    EXPECT_TRUE(bus.IsListenerPresent(Recorder("a"), QZObservableType::DeepLink));
    // The address of `other` serves only as a second identity; nothing is read through it.
    EXPECT_FALSE(bus.IsListenerPresent(Recorder("a", &other), QZObservableType::DeepLink));
    EXPECT_FALSE(bus.IsListenerPresent(Recorder("a"), QZObservableType::Login));
    // Removing an unknown listener, or one from a type that has none, is quietly ignored.
    bus.UnregisterListener(Recorder("never"), QZObservableType::DeepLink);
    bus.UnregisterListener(Recorder("x"), QZObservableType::Friends);
    bus.UnregisterListener(Recorder("a"), QZObservableType::DeepLink);
    bus.ExecuteListener({}, QZObservableType::DeepLink);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(QZ::ObservableKey(static_cast<QZObservableType>(42)), "42");
}

TEST_F(QZObservableTest, ChangesDuringADispatch) {
    // A listener added during the dispatch runs in it; one that removes itself lets the next slip past.
    bus.RegisterListener({this, "adder",
                          [this](const std::any&) {
                              calls.push_back("adder");
                              bus.RegisterListener(Recorder("late"), QZObservableType::Login);
                          }},
                         QZObservableType::Login);
    bus.ExecuteListener({}, QZObservableType::Login);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "late"}));

    calls.clear();
    // Built in two steps because the callback needs a copy of its own listener to unregister. That
    // copy still has an empty callable, which does no harm since target and name decide the match.
    QZListener quitter{this, "quitter", {}};
    quitter.call = [this, quitter](const std::any&) {
        calls.push_back("quitter");
        bus.UnregisterListener(quitter, QZObservableType::PushNotif);
    };
    bus.RegisterListener(quitter, QZObservableType::PushNotif);
    bus.RegisterListener(Recorder("skipped"), QZObservableType::PushNotif);
    // As "quitter" leaves, "skipped" moves from second place to first, while the dispatch goes on
    // to the second place and finds the end.
    bus.ExecuteListener({}, QZObservableType::PushNotif);
    EXPECT_EQ(calls, std::vector<std::string>{"quitter"});
}

}  // namespace
