/*
 * Drives the shared LBManager against a scripted backend and checks three things: what it holds in
 * memory, what it writes to its cache file and how many requests it sends. Boards builds the
 * answers, Refresh installs the current boards, and FetchPrevious asks for a type's previous board
 * and returns what the callback received. A stored previous board is served without a request only
 * while the latest refresh names its id as prev_lbid, so the cache tests refresh first and then
 * count calls. Work advances as the fixture waits for the workers and steps the engine, so checks
 * on the file follow a Drain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "platform/json/Json.h"
#include "sdk/base/QZLogger.h"
#include "sdk/leaderboard/LBManager.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/StatsController.h"
#include "tests/sdk/api/BackendServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

namespace {

using korvel::test::BackendReply;
using korvel::test::FakeBackend;
using platform::json::Tree;
using QZ::LBFetchResponse;
using QZ::LBManager;

/// A board answer of one type: the board `lbid`, naming `prevId` as its previous board.
Tree Boards(const std::string& type, const std::string& lbid, const std::string& prevId, std::int64_t points = 10) {
    Tree ref = {{"lbid", lbid}, {"type", type}, {"prev_lbid", prevId}, {"closed", false}};
    // The points value goes into both the row and the board, so a test can tell which answer it is
    // looking at, for example 77 for W1 and 88 for W2.
    Tree row = {{"pid", "P-2"}, {"points", points}, {"metaData", {{"name", "Rhea"}, {"level", 4}}}};
    // Tree::array keeps positions a list even though it holds a single row.
    Tree board = {{"lBRef", ref}, {"position", 3}, {"points", points}, {"positions", Tree::array({row})}};
    return {{"pid", "P-1"}, {"leaderboards", {{type, board}}}};
}

// Target type for getMetaData; the keys given to Visit match the metaData object that Boards puts
// in each row.
struct RowLooks {
    std::string name;
    int level = 0;
    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("level", level);
    }
};

class LBManagerTest : public ::testing::Test {
protected:
    // The manager and the session are shared objects that outlive a test, so each test starts by
    // pointing them at its own backend and clearing old boards. The login record supplies the pid
    // and token that the requests must carry.
    void SetUp() override {
        QZLogger::Init(0);
        korvel::test::PointBackendAt(backend.url());
        QZ::UserManager::SharedController().SetLoginRecordForTests("P-1", "token-1");
        lb().ResetForTests();
        stats = QZ::StatsController::GetSharedController("P-1", "device", "korvel", 15, 60);
    }
    // Pending work is drained first, so that it ends while the session, backend address and
    // statistics it may use are still in place.
    void TearDown() override {
        Drain();
        lb().ResetForTests();
        QZ::UserManager::SharedController().ResetForTests();
        korvel::test::ResetBackendServices();
        QZ::StatsController::clearInstance();
        QZLogger::ResetForTests();
    }
    static LBManager& lb() { return LBManager::Get(); }
    void Drain() {
        // Workers and engine steps alternate because work finished on one side can queue more on
        // the other. The count is fixed: there is no test for being idle, so all 50 rounds run
        // each time.
        for (int i = 0; i < 50; ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            harness.Step();
        }
    }
    void Await(const engine::Task<void>& task) {
        // Stops as soon as the task is done, so work the task leaves behind, such as the cache
        // write, may still be pending afterwards.
        for (int i = 0; i < 200 && !task.IsDone(); ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            harness.Step();
        }
        // A fatal assertion leaves only this helper, not the calling test, which carries on with
        // its next statement.
        ASSERT_TRUE(task.IsDone());
    }
    /// Refreshes all boards with this answer.
    void Refresh(const Tree& answer) {
        // The answer must be in place before the request goes out. It stays in force for later
        // requests to the same path until another replaces it.
        backend.Answer("/fetchLeaderboards", BackendReply::Json(answer));
        Await(lb().RefreshAllLeaderboards(nullptr));
    }
    /// Fetches the previous board of the type; the answers the callback heard.
    std::vector<LBFetchResponse> FetchPrevious(const std::string& type) {
        // The callback holds this vector by reference, so the fetch has to finish before the
        // function returns.
        std::vector<LBFetchResponse> heard;
        Await(lb().FetchLeaderboard(type, true, [&](const LBFetchResponse& r) { heard.push_back(r); }));
        Drain();  // the cache file is written on a worker
        return heard;
    }
    /// How often the log holds the text since the capture began.
    int Logged(const std::string& text) const {
        const std::string all = log->Text();
        int n = 0;
        // Resumes after each match, so overlapping matches count once. The text must not be empty,
        // or the search would never move on.
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
        return n;
    }
    std::size_t Calls(const std::string& path) const { return backend.Calls(path).size(); }
    std::size_t ErrorRows() const {
        std::size_t n = 0;
        // rfind with position 0 tests for a prefix, and the resulting bool adds 0 or 1. The prefix
        // covers errors from any LBManager method.
        for (const auto& row : stats->GetRecordedRows()) n += row.rfind("QZSDK.error,1,LBManager.", 0) == 0;
        return n;
    }

    korvel::test::TestEngine harness;
    FakeBackend backend;
    // Optional so that a test can end one capture and begin another, which restarts the counts of
    // Logged.
    std::optional<korvel::test::LogCapture> log{std::in_place};
    QZ::StatsController* stats = nullptr;
};

TEST_F(LBManagerTest, ARefreshKeepsTheAnswerAndSendsThePlayersToken) {
    EXPECT_EQ(lb().GetLeaderBoardsData(), nullptr);
    std::vector<LBFetchResponse> heard;
    backend.Answer("/fetchLeaderboards", BackendReply::Json(Boards("weekly", "W2", "W1")));
    Await(lb().RefreshAllLeaderboards([&](const LBFetchResponse& r) { heard.push_back(r); }));
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_NE(lb().GetLeaderBoardsData(), nullptr);
    EXPECT_EQ(lb().GetLeaderBoardsData()->leaderboards.at("weekly").lBRef.prev_lbid, "W1");
    const auto call = backend.Calls("/fetchLeaderboards").at(0);
    EXPECT_EQ(call.problem, "");
    // The whole body is compared, so an additional field would fail here too.
    EXPECT_EQ(call.body, (Tree{{"pid", "P-1"}, {"accessToken", "token-1"}}));

    QZ::LBPlayer row = heard[0].leaderboards.at("weekly").positions.at(0);
    auto looks = row.getMetaData<RowLooks>();
    ASSERT_NE(looks, nullptr);
    EXPECT_EQ(looks->name, "Rhea");
    EXPECT_EQ(row.getMetaData<RowLooks>(), looks);  // the same object again
    // The first call fixes the type of the converted metadata; asking the same row for a different
    // type throws instead of converting again.
    EXPECT_THROW(row.getMetaData<QZ::PlayerLBRefData>(), std::bad_any_cast);
}

TEST_F(LBManagerTest, FailuresAndAMissingSessionCallNoCallback) {
    int heard = 0;
    const auto count = [&](const LBFetchResponse&) { ++heard; };
    backend.Refuse("/fetchLeaderboards", QZ::ApiErrorCode::Unexpected_Failure);
    backend.Refuse("/fetchLeaderboard", QZ::ApiErrorCode::Unexpected_Failure);
    Await(lb().RefreshAllLeaderboards(count));
    Await(lb().FetchLeaderboard("weekly", true, count));
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(ErrorRows(), 2u);
    // A failed single fetch logs the same text as a failed full refresh, hence two.
    EXPECT_EQ(Logged("refresh Leaderboards failed"), 2);
    EXPECT_EQ(lb().GetLeaderBoardsData(), nullptr);
    Drain();
    EXPECT_FALSE(engine::FileIO::Exists(LBManager::CachePath()));  // a failed previous request stores nothing

    // From here there is no player. Both calls must still finish, but they stop before sending
    // anything, so the request total below stays at two.
    QZ::UserManager::SharedController().ResetForTests();
    Await(lb().RefreshAllLeaderboards(count));
    Await(lb().FetchLeaderboard("weekly", false, count));
    EXPECT_EQ(Logged("Unable to refresh Leaderboards, player not available"), 2);
    EXPECT_EQ(Calls("/fetchLeaderboards") + Calls("/fetchLeaderboard"), 2u);  // only the refused two
}

TEST_F(LBManagerTest, ACallbackThatThrowsIsCountedAndTheAnswerItWasGivenIsKept) {
    const auto throwing = [](const LBFetchResponse&) { throw std::runtime_error("callback broke"); };
    // Naming W1 as the previous board here is what lets the last fetch of this test be served from
    // memory.
    backend.Answer("/fetchLeaderboards", BackendReply::Json(Boards("weekly", "W2", "W1")));
    Await(lb().RefreshAllLeaderboards(throwing));
    EXPECT_NE(lb().GetLeaderBoardsData(), nullptr);
    backend.Answer("/fetchLeaderboard", BackendReply::Json(Boards("weekly", "W1", "W0", 77)));
    Await(lb().FetchLeaderboard("weekly", true, throwing));
    Drain();
    // One row for each of the two calls whose callback threw.
    EXPECT_EQ(ErrorRows(), 2u);
    const auto rows = stats->GetRecordedRows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
        return row.rfind("QZSDK.error,1,LBManager.FetchLeaderboard,callback broke,", 0) == 0;
    }));
    EXPECT_TRUE(engine::FileIO::Exists(LBManager::CachePath()));
    ASSERT_EQ(FetchPrevious("weekly").size(), 1u);  // stored all the same: from memory
    EXPECT_EQ(Calls("/fetchLeaderboard"), 1u);
}

TEST_F(LBManagerTest, APreviousBoardIsAnsweredFromMemoryWhileTheRefreshNamesItAndFetchedAgainOnceItDoesNot) {
    Refresh(Boards("weekly", "W2", "W1"));
    backend.Answer("/fetchLeaderboard", BackendReply::Json(Boards("weekly", "W1", "W0", 77)));
    EXPECT_EQ(FetchPrevious("weekly").size(), 1u);
    EXPECT_EQ(Calls("/fetchLeaderboard"), 1u);
    EXPECT_EQ(backend.Calls("/fetchLeaderboard").at(0).body["previous"], true);

    // The refresh still names W1 and W1 is stored, so the second fetch returns the 77 points of
    // the first answer and the call count stays at one.
    const auto cached = FetchPrevious("weekly");
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].leaderboards.at("weekly").points, 77);
    EXPECT_EQ(Calls("/fetchLeaderboard"), 1u);  // no request
    EXPECT_TRUE(Logged("Found prev lb for weekly in cache id: W1") > 0);

    Refresh(Boards("weekly", "W3", "W2"));  // a new week: the cached W1 is no longer the previous board
    backend.Answer("/fetchLeaderboard", BackendReply::Json(Boards("weekly", "W2", "W1", 88)));
    const auto fresh = FetchPrevious("weekly");
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].leaderboards.at("weekly").points, 88);
    EXPECT_EQ(Calls("/fetchLeaderboard"), 2u);
    EXPECT_TRUE(Logged("Found old entry for prev lb for weekly in cache id: W1. Removing") > 0);

    // The file holds two maps, type to previous id and id to board. Both must have moved from W1
    // to W2, otherwise a stale board would remain in the file.
    auto file = platform::json::Parse(*engine::FileIO::ReadAllText(LBManager::CachePath()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file.Value()["typeToPrevLBidMap"], (Tree{{"weekly", "W2"}}));
    EXPECT_EQ(file.Value()["prevLBidToLBMap"]["W2"]["points"], 88);
    EXPECT_FALSE(file.Value()["prevLBidToLBMap"].contains("W1"));
}

TEST_F(LBManagerTest, ACurrentBoardNeverTouchesTheCache) {
    Refresh(Boards("weekly", "W2", "W1"));
    backend.Answer("/fetchLeaderboard", BackendReply::Json(Boards("weekly", "W2", "W1")));
    std::vector<LBFetchResponse> heard;
    // Two rounds are needed: a board wrongly stored by the first would show as a missing request
    // in the second.
    for (int i = 0; i < 2; ++i)
        Await(lb().FetchLeaderboard("weekly", false, [&](const LBFetchResponse& r) { heard.push_back(r); }));
    Drain();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(Calls("/fetchLeaderboard"), 2u);
    EXPECT_FALSE(engine::FileIO::Exists(LBManager::CachePath()));
}

TEST_F(LBManagerTest, ARestartReadsTheCacheFileOnceButFetchesUntilARefreshNamesTheBoard) {
    Refresh(Boards("weekly", "W2", "W1"));
    backend.Answer("/fetchLeaderboard", BackendReply::Json(Boards("weekly", "W1", "W0", 77)));
    FetchPrevious("weekly");
    ASSERT_TRUE(engine::FileIO::Exists(LBManager::CachePath()));

    lb().ResetForTests();  // a new process; the file stays
    // The fresh capture drops the lines logged before the restart, so the counts below belong to
    // the second run alone.
    log.reset();
    log.emplace();
    EXPECT_EQ(FetchPrevious("weekly").size(), 1u);
    // The count spans the restart: one request before it and one after. The file has been read,
    // but without a refresh nothing confirms that W1 is still the previous board.
    EXPECT_EQ(Calls("/fetchLeaderboard"), 2u);  // no refresh yet: to the backend
    EXPECT_EQ(Logged("Path "), 1);
    EXPECT_TRUE(Logged("LB cache read weekly W1 : ") > 0);

    Refresh(Boards("weekly", "W2", "W1"));
    FetchPrevious("weekly");
    EXPECT_EQ(Calls("/fetchLeaderboard"), 2u);  // from the cache
    EXPECT_EQ(Logged("Path "), 1);              // read once per process
}

TEST_F(LBManagerTest, ACorruptCacheFileLeavesTheManagerWorkingFromTheBackend) {
    // Written before the first fetch, since the manager reads the file only once.
    ASSERT_TRUE(engine::FileIO::WriteAllText(LBManager::CachePath(), "{not json"));
    Refresh(Boards("weekly", "W2", "W1"));
    backend.Answer("/fetchLeaderboard", BackendReply::Json(Boards("weekly", "W1", "W0")));
    EXPECT_EQ(FetchPrevious("weekly").size(), 1u);
    EXPECT_TRUE(Logged("Error Reading prev lb cache") > 0);
    FetchPrevious("weekly");
    // The first fetch went to the backend and the second was served from memory, so the unreadable
    // file does not stop new boards from being stored.
    EXPECT_EQ(Calls("/fetchLeaderboard"), 1u);
}

TEST_F(LBManagerTest, OverlappingPreviousFetchesWriteTheFileOnceTheLastEnds) {
    Tree both = Boards("weekly", "W2", "W1");
    both["leaderboards"]["daily"] = Boards("daily", "D2", "D1")["leaderboards"]["daily"];
    Refresh(both);
    // Held answers keep both requests open at once. Waiting for each call to arrive before going
    // on makes the overlap certain rather than a matter of timing.
    backend.Hold("/fetchLeaderboard");
    Tree previous = Boards("weekly", "W1", "W0");  // one answer for both requests, whichever is served first
    previous["leaderboards"]["daily"] = Boards("daily", "D1", "D0")["leaderboards"]["daily"];
    backend.Answer("/fetchLeaderboard", BackendReply::Json(previous));
    auto first = lb().FetchLeaderboard("weekly", true, nullptr);
    ASSERT_TRUE(backend.WaitForCalls(1, "/fetchLeaderboard"));
    auto second = lb().FetchLeaderboard("daily", true, nullptr);
    ASSERT_TRUE(backend.WaitForCalls(2, "/fetchLeaderboard"));
    backend.Release();
    Await(first);
    Await(second);
    Drain();
    // One write for two fetches, and the map below holds both types, so the write came after both
    // answers were stored.
    EXPECT_EQ(Logged("WritePrevLbCacheToFile"), 1);
    auto file = platform::json::Parse(*engine::FileIO::ReadAllText(LBManager::CachePath()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file.Value()["typeToPrevLBidMap"], (Tree{{"daily", "D1"}, {"weekly", "W1"}}));
}

}  // namespace
