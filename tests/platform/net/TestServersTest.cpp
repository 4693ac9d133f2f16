// The tests' own servers start and stop cleanly however soon they are destroyed.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/net/HttpClient.h"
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

TEST(TestServers, LargeBodiesArriveWhole) {
    // Rows of several MB in one URL-encoded field, and a multipart post beside it.
    std::string rows;
    while (rows.size() < 4'000'000) rows += "counter,1,kingdom,phylum,class,family,genus,1767225600|";
    korvel::test::FakeCollector collector;
    auto response = platform::HttpClient::PostForm(collector.url(), {{"p", rows}});
    ASSERT_TRUE(response.Success()) << response.status << " " << response.error;
    ASSERT_EQ(collector.Posts("p").size(), 1u);
    EXPECT_EQ(collector.Posts("p")[0].value, rows);
    EXPECT_TRUE(collector.Posts("p")[0].accepted());

    korvel::test::TestHttpServer server;
    server.Reply("POST", "/up", 200, "{}");
    response = platform::HttpClient::PostMultipart(
        server.url("/up"), {{"name", "rows"}},
        {{"file", "rows.txt", "text/plain", std::vector<std::uint8_t>(rows.begin(), rows.end())}});
    ASSERT_TRUE(response.Success()) << response.status << " " << response.error;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form.at("name"), "rows");
    ASSERT_EQ(requests[0].files.size(), 1u);
    EXPECT_EQ(requests[0].files[0].fileName, "rows.txt");
    EXPECT_EQ(requests[0].files[0].content, rows);
}
