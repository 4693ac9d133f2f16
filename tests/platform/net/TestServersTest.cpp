// The tests' own servers start and stop cleanly however soon they are destroyed.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/support/FakeCollector.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestWebSocketServer.h"

namespace {

// Runs `body` on a thread of its own; false when it has not returned within the limit (the thread is left behind).
template <class F>
bool FinishesWithin(std::chrono::seconds limit, F body) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([done, body] {
        body();
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

// Builds and destroys `times` servers of one kind in a row on a thread of its own.
template <class Server>
bool BackToBackFinishes(int times) {
    return FinishesWithin(std::chrono::seconds(20), [times] {
        for (int i = 0; i < times; ++i) Server server;
    });
}

}  // namespace

TEST(TestServers, BuiltAndDestroyedBackToBackTheyNeverHang) {
    EXPECT_TRUE(BackToBackFinishes<korvel::test::TestHttpServer>(300));
    EXPECT_TRUE(BackToBackFinishes<korvel::test::FakeCollector>(100));
    EXPECT_TRUE(BackToBackFinishes<korvel::test::TestDroppingServer>(300));
    EXPECT_TRUE(BackToBackFinishes<korvel::test::TestWebSocketServer>(300));
}
