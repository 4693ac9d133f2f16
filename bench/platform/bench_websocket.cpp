// WebSocket client against the test server on loopback: round trip of one small frame, and small frames a second.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/net/WebSocketClient.h"
#include "tests/support/TestWebSocketServer.h"

namespace {

const std::string kSmall = R"({"type":"CGameAck","seq":1,"srcPid":"P1"})";

// Spins with a yield instead of sleeping, so no sleep interval is added to the measured time. The
// acquire load pairs with the release increment in the message handler. There is no time limit: it
// returns only when the target is reached.
void WaitFor(const std::atomic<long>& counter, long target) {
    while (counter.load(std::memory_order_acquire) < target) std::this_thread::yield();
}

void BM_WebSocketRoundTrip(benchmark::State& state) {
    korvel::test::TestWebSocketServer server;
    server.SetEcho(true);
    server.SetRecordFrames(false);
    platform::WebSocketClient client(server.url());
    std::atomic<long> received{0};
    client.OnMessage.Add([&](const std::string&) { received.fetch_add(1, std::memory_order_release); });
    if (!client.Connect()) {
        state.SkipWithError("connect failed");
        return;
    }
    long sent = 0;
    for (auto _ : state) {
        client.SendAsync(kSmall);
        // Waiting for the running total keeps one frame in flight: the third iteration sends its
        // frame and waits until three echoes have arrived.
        WaitFor(received, ++sent);
    }
    state.SetItemsProcessed(state.iterations());
}
// Much of a round trip is spent outside this thread, so wall time is the measure.
BENCHMARK(BM_WebSocketRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WebSocketMessagesPerSecond(benchmark::State& state) {
    korvel::test::TestWebSocketServer server;
    server.SetRecordFrames(false);
    platform::WebSocketClient client(server.url());
    if (!client.Connect()) {
        state.SkipWithError("connect failed");
        return;
    }
    const long batch = state.range(0);
    // A running total across iterations, as the server's count is not restarted between batches:
    // with batches of 10,000 the second iteration waits for 20,000.
    std::size_t expected = 0;
    for (auto _ : state) {
        for (long i = 0; i < batch; ++i) client.SendAsync(kSmall);
        expected += static_cast<std::size_t>(batch);
        if (!server.WaitForFrameCount(expected)) {
            state.SkipWithError("frames lost");
            return;
        }
    }
    // One iteration is a whole batch, so the count is scaled to report frames per second.
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_WebSocketMessagesPerSecond)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
