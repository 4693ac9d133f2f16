/*
 * Runs WebSocketClient against servers that the tests start themselves, and checks both ends: the
 * events and results the client delivers and the connections, frames and close codes the server
 * records. Events collects what arrives on other threads under one mutex and wakes the test, which
 * waits for a condition before it reads the fields. It is attached before connecting wherever the
 * open event matters. Connect blocks and returns its outcome; ConnectAsync, sends and closes
 * finish later, so they are followed through events, callbacks or the server's own waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "platform/json/Record.h"
#include "platform/net/Url.h"
#include "platform/net/WebSocketClient.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestWebSocketServer.h"

using korvel::test::TestCertificate;
using korvel::test::TestWebSocketServer;
using platform::CloseInfo;
using platform::WebSocketClient;

namespace {

// Longer than the client's own timeouts below, so a timeout in the client is reported before the
// test's wait gives up.
constexpr auto kLimit = std::chrono::seconds(10);

platform::WebSocketOptions Quick() {
    platform::WebSocketOptions options;
    options.connectTimeout = std::chrono::milliseconds(3000);
    options.pingTimeout = std::chrono::milliseconds(3000);
    return options;
}

// Everything a client's events delivered, with the threads they came on. Shared with the handlers, so that a
// late event never writes into a finished test.
class Events {
public:
    // Each handler keeps its own shared_ptr, so the Events object lives as long as the client can
    // call it. Nothing raised before this call is recorded. The inner lambdas may capture by
    // reference because Push runs them before it returns.
    static std::shared_ptr<Events> Watch(WebSocketClient& client) {
        auto e = std::make_shared<Events>();
        client.OnOpen.Add([e] { e->Push([&] { e->opens.push_back(std::this_thread::get_id()); }); });
        client.OnMessage.Add([e](const std::string& m) { e->Push([&] { e->messages.push_back(m); }); });
        client.OnError.Add([e](const std::string& err) { e->Push([&] { e->errors.push_back(err); }); });
        client.OnClose.Add([e](const CloseInfo& c) {
            e->Push([&] {
                e->closes.push_back(c);
                // Stored under the same lock as the entry in closes, so whoever sees the close
                // also sees its thread.
                e->closeThread = std::this_thread::get_id();
            });
        });
        return e;
    }

    // The predicate runs with the mutex held, so it may read the fields but must not lock the
    // mutex itself. It is checked at once, after each wake-up and at the limit; false means it
    // still did not hold by then.
    template <class Pred>
    bool Wait(Pred pred) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, kLimit, [&] { return pred(); });
    }
    bool WaitClosed() {
        return Wait([&] { return !closes.empty(); });
    }

    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::thread::id> opens;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<CloseInfo> closes;
    std::thread::id closeThread;

private:
    template <class F>
    void Push(F f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        cv.notify_all();
    }
};

}  // namespace

TEST(WebSocketClient, ConnectsWithAnEncodedQueryAndRaisesOpenOnTheCallingThread) {
    TestWebSocketServer server;
    // BuildUrl encodes the first two values; raw is appended unencoded and left to the client. The
    // expected target has %20 and not %2520, so escapes already present are not encoded again.
    const std::string url =
        platform::BuildUrl(server.url("/game/korvel"), {{"pid", "P 1"}, {"accessToken", "a+b/c="}}) + "&raw=é x";
    WebSocketClient client(url, Quick());
    auto events = Events::Watch(client);
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.IsConnected());
    // Connect raises the event on this thread before it returns, so there is nothing to wait for.
    ASSERT_EQ(events->opens.size(), 1u);
    EXPECT_EQ(events->opens[0], std::this_thread::get_id());
    ASSERT_TRUE(server.WaitForConnections(1));
    EXPECT_EQ(server.Targets()[0], "/game/korvel?pid=P%201&accessToken=a%2Bb%2Fc%3D&raw=%C3%A9%20x");
}

TEST(WebSocketClient, ReceivesServerFramesAndMalformedJsonIsAnErrorValue) {
    TestWebSocketServer server;
    WebSocketClient client(server.url(), Quick());
    auto events = Events::Watch(client);
    ASSERT_TRUE(client.Connect());
    // The frames need an open connection on the server's side, which may come later than Connect's
    // return.
    ASSERT_TRUE(server.WaitForOpenConnections(1));
    server.Send(R"({"type":"SHello","seq":1})");
    // Cut-off JSON is still a valid text frame: the client hands it on as it came, and only Parse
    // rejects it.
    server.Send(R"({"type":"SHel)");
    ASSERT_TRUE(events->Wait([&] { return events->messages.size() == 2; }));
    EXPECT_TRUE(platform::json::Parse(events->messages[0]));
    auto broken = platform::json::Parse(events->messages[1]);
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.Message().find("malformed"), std::string::npos);
}

TEST(WebSocketClient, ConcurrentSendsFromThreeThreadsArriveWhole) {
    TestWebSocketServer server;
    WebSocketClient client(server.url(), Quick());
    ASSERT_TRUE(client.Connect());
    constexpr int kPerThread = 300;
    // Makes the frames long, so that mixed writes would show up as text that does not parse or a
    // pad that differs.
    const std::string padding(700, 'x');
    std::atomic<int> completed{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 3; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                platform::json::Tree msg{{"type", "CPing"}, {"thread", t}, {"i", i}, {"pad", padding}};
                // Both counters are lvalues, so the conditional picks the one to increment. They
                // are atomic because callbacks may come on another thread.
                client.SendAsync(platform::json::WriteCompact(msg), [&](bool ok) { (ok ? completed : failed)++; });
            }
        });
    }
    // Joining shows only that the sends were handed over; the wait below covers their arrival.
    for (auto& s : senders) s.join();
    ASSERT_TRUE(server.WaitForFrameCount(3 * kPerThread));
    std::set<std::pair<int, int>> seen;
    // Starts at -1 so that frame 0 passes the strictly greater check.
    std::vector<int> lastOfThread(3, -1);
    for (const auto& frame : server.Frames()) {
        auto tree = platform::json::Parse(frame);
        ASSERT_TRUE(tree) << "torn frame: " << frame.substr(0, 80);
        const int t = tree.Value()["thread"];
        const int i = tree.Value()["i"];
        EXPECT_EQ(tree.Value()["pad"], padding);
        EXPECT_GT(i, lastOfThread[t]);  // each thread's frames keep their order
        lastOfThread[t] = i;
        seen.emplace(t, i);
    }
    // Distinct pairs, 3 x 300 = 900, so a repeated frame cannot stand in for a lost one.
    EXPECT_EQ(seen.size(), 3u * kPerThread);
    EXPECT_TRUE(server.WaitForFrameCount(3 * kPerThread));
    auto waiter = Events::Watch(client);
    ASSERT_TRUE(waiter->Wait([&] { return completed + failed == 3 * kPerThread; }));
    EXPECT_EQ(failed, 0);
}

TEST(WebSocketClient, ADroppedConnectionIsReportedUnclean) {
    TestWebSocketServer server;
    WebSocketClient client(server.url(), Quick());
    auto events = Events::Watch(client);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(server.WaitForOpenConnections(1));
    // Ends the connection without a close frame. 1006 is the code a client reports for that; it is
    // never sent.
    server.Drop();
    ASSERT_TRUE(events->WaitClosed());
    EXPECT_EQ(events->closes[0].code, 1006);
    EXPECT_FALSE(events->closes[0].wasClean);
    // Read without a further wait, so the error has to arrive before the close does.
    EXPECT_EQ(events->errors.size(), 1u);
    EXPECT_NE(events->closeThread, std::this_thread::get_id());
    EXPECT_FALSE(client.IsConnected());
    // Starts as true, so the false below can come only from the callback.
    bool sent = true;
    std::promise<void> done;
    client.SendAsync("late", [&](bool ok) {
        sent = ok;
        done.set_value();
    });
    ASSERT_EQ(done.get_future().wait_for(kLimit), std::future_status::ready);
    EXPECT_FALSE(sent);
}

TEST(WebSocketClient, NormalClosesFromEitherSideAreClean) {
    TestWebSocketServer server;
    {
        WebSocketClient client(server.url(), Quick());
        auto events = Events::Watch(client);
        ASSERT_TRUE(client.Connect());
        ASSERT_TRUE(server.WaitForOpenConnections(1));
        // 4000 to 4999 is open to applications. Such a close is clean and raises no error, because
        // both sides exchanged close frames.
        server.Close(4001, "server says bye");
        ASSERT_TRUE(events->WaitClosed());
        EXPECT_EQ(events->closes[0].code, 4001);
        EXPECT_EQ(events->closes[0].reason, "server says bye");
        EXPECT_TRUE(events->closes[0].wasClean);
        EXPECT_TRUE(events->errors.empty());
    }
    WebSocketClient client(server.url(), Quick());
    auto events = Events::Watch(client);
    ASSERT_TRUE(client.Connect());
    client.Close(1005, "done");  // a code no close frame may carry goes out as 1000
    ASSERT_TRUE(events->WaitClosed());
    EXPECT_EQ(events->closes[0].code, 1000);
    EXPECT_TRUE(events->closes[0].wasClean);
    ASSERT_TRUE(server.WaitForClientClose());
    EXPECT_EQ(server.ClientCloseCodes().back(), 1000);
    EXPECT_EQ(events->closes[0].ToString(), "code 1000, clean");  // the peer echoed the code only
}

TEST(WebSocketClient, Close1006DropsAtOnceAndClosingAgainDoesNothing) {
    TestWebSocketServer server;
    WebSocketClient client(server.url(), Quick());
    auto events = Events::Watch(client);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(server.WaitForOpenConnections(1));
    client.Close(WebSocketClient::kAbnormalClosure);
    // Takes effect at once, without waiting for the close event.
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(events->WaitClosed());
    EXPECT_EQ(events->closes[0].code, 1006);
    EXPECT_FALSE(events->closes[0].wasClean);
    // Only when the server has seen the end does an empty list of close codes mean anything.
    ASSERT_TRUE(server.WaitForOpenConnections(0));
    EXPECT_TRUE(server.ClientCloseCodes().empty());  // no close frame was sent

    client.Close(WebSocketClient::kAbnormalClosure);
    client.Close(1000);
    EXPECT_FALSE(client.Ping());  // a round trip through the strand: both closes have been handled
    EXPECT_EQ(events->closes.size(), 1u);
}

TEST(WebSocketClient, PingWaitsForThePongAndTimesOutWhenUnanswered) {
    TestWebSocketServer server;
    auto options = Quick();
    options.pingTimeout = std::chrono::milliseconds(300);
    WebSocketClient client(server.url(), options);
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.Ping());
    server.SetAnswerPings(false);
    client.SendAsync("pause");  // the server stops reading after this frame
    // The ping must not be sent before the server has stopped reading.
    ASSERT_TRUE(server.WaitForFrameCount(1));
    EXPECT_FALSE(client.Ping());
    server.SetAnswerPings(true);
    // A ping that timed out leaves the connection open, so the same one answers again.
    EXPECT_TRUE(client.Ping());
}

TEST(WebSocketClient, ConnectFailuresAreErrorsNotHangs) {
    TestWebSocketServer silent;
    silent.SetSilent(true);
    auto options = Quick();
    options.connectTimeout = std::chrono::milliseconds(300);
    WebSocketClient client(silent.url(), options);
    auto events = Events::Watch(client);
    // The silent server leaves the handshake unanswered, so the 300 ms limit is what ends the
    // attempt.
    auto timedOut = client.Connect();
    ASSERT_FALSE(timedOut);
    EXPECT_NE(timedOut.Message().find("timed out"), std::string::npos) << timedOut.Message();
    EXPECT_FALSE(client.IsConnected());

    // Turns the leading http into ws; the port refuses connections.
    client.SetUrl(korvel::test::TestHttpServer::RefusedUrl("/").replace(0, 4, "ws"));
    EXPECT_FALSE(client.Connect());
    client.SetUrl("http://127.0.0.1/");
    EXPECT_FALSE(client.Connect());
    // A failed Connect shows in its return value and raises neither an open nor a close.
    EXPECT_TRUE(events->opens.empty());
    EXPECT_TRUE(events->closes.empty());
}

TEST(WebSocketClient, ReconnectsToAReplacedUrlAfterADrop) {
    TestWebSocketServer first;
    TestWebSocketServer second;
    WebSocketClient client(first.url("/game/korvel"), Quick());
    auto events = Events::Watch(client);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(first.WaitForOpenConnections(1));
    first.Drop();
    ASSERT_TRUE(events->WaitClosed());

    client.SetUrl(second.url("/game/korvel/s7"));
    std::thread watchdog([&] { EXPECT_TRUE(client.Connect()); });
    watchdog.join();
    ASSERT_TRUE(second.WaitForConnections(1));
    EXPECT_EQ(second.Targets()[0], "/game/korvel/s7");
    second.SetEcho(true);
    client.SendAsync("again");
    ASSERT_TRUE(events->Wait([&] { return !events->messages.empty(); }));
    EXPECT_EQ(events->messages[0], "again");
    // Handlers stay attached across the reconnect: one open per connection.
    EXPECT_EQ(events->opens.size(), 2u);
}

TEST(WebSocketClient, ConnectAsyncOpensOnTheClientThreadOrReportsTheFailure) {
    TestWebSocketServer server;
    server.SetEcho(true);
    WebSocketClient client(server.url(), Quick());
    auto events = Events::Watch(client);
    client.ConnectAsync();
    // The open event is the signal that sending can start; ConnectAsync itself does not wait for
    // it.
    ASSERT_TRUE(events->Wait([&] { return !events->opens.empty(); }));
    EXPECT_NE(events->opens[0], std::this_thread::get_id());
    client.SendAsync("hi");
    ASSERT_TRUE(events->Wait([&] { return !events->messages.empty(); }));

    WebSocketClient refused(korvel::test::TestHttpServer::RefusedUrl("/").replace(0, 4, "ws"), Quick());
    auto failed = Events::Watch(refused);
    refused.ConnectAsync();
    // Unlike Connect, a failed ConnectAsync raises an error and a close with 1006, though nothing
    // was ever open.
    ASSERT_TRUE(failed->WaitClosed());
    EXPECT_EQ(failed->errors.size(), 1u);
    EXPECT_EQ(failed->closes[0].code, 1006);
    EXPECT_TRUE(failed->opens.empty());
}

TEST(WebSocketClient, WssVerifiesTheServerCertificate) {
    TestCertificate cert;
    TestWebSocketServer server(&cert);
    server.SetEcho(true);

    // No caFile, so nothing tells this client to trust the server's certificate.
    WebSocketClient untrusted(server.url(), Quick());
    auto refused = untrusted.Connect();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Message().find("TLS"), std::string::npos) << refused.Message();

    TestCertificate otherHost("DNS:example.org");  // trusted, but made out to another host
    TestWebSocketServer impostor(&otherHost);
    auto wrongHost = Quick();
    // With the certificate trusted, only the check of the host name is left to refuse the
    // connection.
    wrongHost.caFile = otherHost.certFile();
    WebSocketClient misdirected(impostor.url(), wrongHost);
    EXPECT_FALSE(misdirected.Connect());

    auto options = Quick();
    options.caFile = cert.certFile();
    WebSocketClient trusted(server.url("/secure?pid=1"), options);
    auto events = Events::Watch(trusted);
    ASSERT_TRUE(trusted.Connect());
    trusted.SendAsync("over tls");
    ASSERT_TRUE(events->Wait([&] { return !events->messages.empty(); }));
    EXPECT_EQ(events->messages[0], "over tls");
}

TEST(WebSocketClient, ServerWaitsForAClientMessageByTypeAndMember) {
    TestWebSocketServer server;
    WebSocketClient client(server.url(), Quick());
    ASSERT_TRUE(client.Connect());
    // Same type but another seq, so the wait has to match both to find the second message, the one
    // with ok.
    client.SendAsync(R"({"type":"CGameAck","seq":4})");
    client.SendAsync(R"({"type":"CGameAck","seq":5,"ok":true})");
    auto ack = server.WaitForMessage("CGameAck", "seq", 5);
    ASSERT_TRUE(ack);
    EXPECT_EQ((*ack)["ok"], true);
    EXPECT_FALSE(server.WaitForMessage("CGameAck", "seq", 6, std::chrono::milliseconds(0)));  // both frames are in
}

TEST(WebSocketClient, ServerSpeaksToClosesAndDropsOneConnection) {
    TestWebSocketServer server;
    std::vector<std::pair<TestWebSocketServer::ConnectionId, std::string>> opened;
    std::mutex openedMutex;
    // Set before the first client connects; the mutex is there because the server calls this on a
    // thread of its own.
    server.OnConnectionOpen([&](TestWebSocketServer::ConnectionId id, const std::string& target) {
        std::lock_guard lock(openedMutex);
        opened.emplace_back(id, target);
    });
    // The returned text goes back to the sender, so each reply names the connection that received
    // it.
    server.OnConnectionText([](TestWebSocketServer::ConnectionId id, const std::string& text) {
        return std::optional<std::string>(std::to_string(id) + ":" + text);
    });
    WebSocketClient a(server.url("/a?x=1"), Quick());
    WebSocketClient b(server.url("/b"), Quick());
    WebSocketClient c(server.url("/c"), Quick());
    auto ea = Events::Watch(a);
    auto eb = Events::Watch(b);
    auto ec = Events::Watch(c);
    ASSERT_TRUE(a.Connect());
    // Waiting after each Connect fixes the order, so a, b and c get ids 0, 1 and 2.
    ASSERT_TRUE(server.WaitForOpenConnections(1));
    ASSERT_TRUE(b.Connect());
    ASSERT_TRUE(server.WaitForOpenConnections(2));
    ASSERT_TRUE(c.Connect());
    ASSERT_TRUE(server.WaitForOpenConnections(3));
    EXPECT_EQ(server.Target(0), "/a?x=1");
    EXPECT_EQ(server.Target(2), "/c");
    EXPECT_EQ(server.Target(9), "");
    {
        std::lock_guard lock(openedMutex);
        EXPECT_EQ(opened.size(), 3u);
        EXPECT_EQ(opened[1], (std::pair<TestWebSocketServer::ConnectionId, std::string>{1, "/b"}));
    }

    a.SendAsync("one");
    b.SendAsync("two");
    ASSERT_TRUE(ea->Wait([&] { return !ea->messages.empty(); }));
    ASSERT_TRUE(eb->Wait([&] { return !eb->messages.empty(); }));
    EXPECT_EQ(ea->messages[0], "0:one");
    EXPECT_EQ(eb->messages[0], "1:two");
    EXPECT_EQ(server.Frames(0), std::vector<std::string>{"one"});
    EXPECT_EQ(server.Frames(1), std::vector<std::string>{"two"});
    EXPECT_TRUE(server.Frames(2).empty());

    server.Send(2, "only c");
    ASSERT_TRUE(ec->Wait([&] { return !ec->messages.empty(); }));
    EXPECT_EQ(ec->messages[0], "only c");

    server.Close(1, 4002, "b goes");
    ASSERT_TRUE(eb->WaitClosed());
    EXPECT_TRUE(eb->closes[0].wasClean);
    EXPECT_EQ(eb->closes[0].code, 4002);
    server.Drop(0);
    ASSERT_TRUE(ea->WaitClosed());
    EXPECT_FALSE(ea->closes[0].wasClean);
    // The server may notice the end later than the client, so IsOpen is read after these waits.
    ASSERT_TRUE(server.WaitForConnectionEnd(0));
    ASSERT_TRUE(server.WaitForConnectionEnd(1));
    EXPECT_FALSE(server.IsOpen(0));
    EXPECT_TRUE(server.IsOpen(2));
    EXPECT_TRUE(c.IsConnected());
    EXPECT_TRUE(ec->closes.empty());
    server.Send(0, "to nobody");  // a closed connection is left alone
    EXPECT_TRUE(c.Ping());
}

TEST(WebSocketClient, ServerLeavesOneConnectionsPingsUnanswered) {
    TestWebSocketServer server;
    auto options = Quick();
    options.pingTimeout = std::chrono::milliseconds(300);
    WebSocketClient a(server.url(), options);
    WebSocketClient b(server.url(), options);
    ASSERT_TRUE(a.Connect());
    ASSERT_TRUE(server.WaitForOpenConnections(1));
    ASSERT_TRUE(b.Connect());
    ASSERT_TRUE(server.WaitForOpenConnections(2));
    server.SetAnswerPings(0, false);
    a.SendAsync("pause");  // the server stops reading this connection after this frame
    ASSERT_TRUE(server.WaitForFrameCount(1));
    EXPECT_FALSE(a.Ping());
    // The switch was set for connection 0, so b is still read and answered.
    EXPECT_TRUE(b.Ping());
    server.Drop(0);  // a connection that is not being read still ends
    ASSERT_TRUE(server.WaitForConnectionEnd(0));
    EXPECT_EQ(server.OpenConnections(), 1u);
}
