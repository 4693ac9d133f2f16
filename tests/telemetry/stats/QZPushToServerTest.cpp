/*
 * Drives an upload channel by hand, with a frozen clock, a manual timer source and a handler that
 * records posts instead of sending them. Rows go into the batch being filled; closing it opens the
 * next key, saving writes closed batches to a group file shared by five keys (key / 5), and an
 * upload posts complete groups and drops them once the handler accepts. At start a named channel
 * also goes through the files earlier sessions left in its folder, so such files must exist before
 * the channel is made. Work started by timers runs on workers, so tests wait for these before
 * looking at the posts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/time/DateTime.h"
#include "platform/net/PeriodicTimer.h"
#include "telemetry/stats/QZPushToServer.h"
#include "tests/support/EngineFixture.h"

using namespace std::chrono_literals;

namespace {

// Kept in seconds because session ids and file names carry seconds; the fake clock takes
// milliseconds, hence the factor 1000 in SetUp().
constexpr std::int64_t kNowSeconds = 1767225600;  // 2026-01-01 00:00:00 UTC

// Serializes to exactly the text it was given, so expected files and posts can be written out
// literally.
class TextRow : public QZ::IPushToServerEvents {
public:
    explicit TextRow(std::string text) : text_(std::move(text)) {}
    std::string serialize() const override { return text_; }

private:
    std::string text_;
};

std::shared_ptr<const QZ::IPushToServerEvents> Row(const std::string& text) {
    return std::make_shared<TextRow>(text);
}

/// Takes or refuses every post and remembers the texts, from any thread.
class RecordingHandler : public QZ::IPushToServerRequestHandler {
public:
    // Wraps the text as a std::string; SendAndReceiveResponse() casts it back to that type and
    // would throw on any other, so the two must change together.
    std::any CreateRequestBody(const std::string& data) override { return data; }
    // The post is recorded before the answer is given, so Posts() lists attempts, refused ones
    // included.
    bool SendAndReceiveResponse(const std::any& body) override {
        std::lock_guard lock(mutex_);
        posts_.push_back(std::any_cast<std::string>(body));
        return accept_;
    }
    void Accept(bool accept) {
        std::lock_guard lock(mutex_);
        accept_ = accept;
    }
    // Returns a copy made under the lock, so a test can walk through it while a worker is still
    // posting.
    std::vector<std::string> Posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> posts_;
    bool accept_ = true;
};

class QZPushToServerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Set before any channel exists, since a named channel takes its session id from this
        // clock.
        engine::DateTime::SetFakeNow(kNowSeconds * 1000);
        handler = std::make_shared<RecordingHandler>();
    }

    // Returns only after the startup pass has ended, so files and posts are settled when the test
    // starts asserting. It uses the handler held at that moment, so a test that wants another one
    // must assign it first.
    std::unique_ptr<QZ::QZPushToServer> Make(float toDisk = 15, float toServer = 60) {
        QZ::PTSConfig cfg;
        cfg.featureName = "userEngagement";
        cfg.pTSReqHandler = handler;
        cfg.dispatchTimeToDisk = toDisk;
        cfg.dispatchTimeToServer = toServer;
        auto channel = std::make_unique<QZ::QZPushToServer>(cfg);
        channel->fileHandler().WaitForStartupPass();
        return channel;
    }
    std::string Folder() const { return dataDir() + "/userEngagementPTSDir"; }
    // Leaves a file as an earlier session would: session 5, group 1 gives "5_pts_1" holding
    // "|old5", so a post shows which file it came from. EXPECT is used because gtest's fatal
    // assertions work only in functions returning void.
    std::string OldFile(std::int64_t session, int group = 0) const {
        const std::string path = Folder() + "/" + std::to_string(session) + "_pts_" + std::to_string(group);
        EXPECT_TRUE(engine::FileIO::CreateDirectory(Folder()));
        EXPECT_TRUE(engine::FileIO::WriteAllText(path, "|old" + std::to_string(session)));
        return path;
    }

    std::shared_ptr<RecordingHandler> handler;
};

TEST_F(QZPushToServerTest, PeriodsBelowTheFloorsBecomeThreeAndThirtySecondsInTheConfigurationAndTheTimers) {
    // Declared before the channel so that it is in place when the channel sets up its timers and,
    // as locals are destroyed in reverse order, outlives it.
    platform::ManualTimerSource ticks;
    QZ::PTSConfig cfg;
    cfg.featureName = "userEngagement";
    cfg.pTSReqHandler = handler;
    cfg.dispatchTimeToDisk = 1;
    cfg.dispatchTimeToServer = 10;
    // The constructor writes the raised periods back into the caller's configuration, which the
    // next two lines read.
    QZ::QZPushToServer channel(cfg);
    EXPECT_EQ(cfg.dispatchTimeToDisk, 3);
    EXPECT_EQ(cfg.dispatchTimeToServer, 30);
    channel.AppendToQueue(Row("a"));

    // One millisecond short of the 3 s floor nothing happens; at 3000 ms batch 0 is closed and key
    // 1 opened.
    ticks.Advance(2999ms);
    EXPECT_EQ(channel.highestKeyofPTS(), 0);
    ticks.Advance(1ms);
    EXPECT_EQ(channel.highestKeyofPTS(), 1);

    // 3000 + 26999 = 29999 ms, one short of the 30 s floor. Group 0 has long been complete by
    // then, since key 5 was opened at 15 s, so only the server period holds the post back.
    ticks.Advance(26999ms);
    // Without this wait an empty list could just mean that a worker had not posted yet.
    channel.WaitForWorkers();
    EXPECT_TRUE(handler->Posts().empty());
    ticks.Advance(1ms);
    channel.WaitForWorkers();
    ASSERT_EQ(handler->Posts().size(), 1u);
    EXPECT_EQ(handler->Posts()[0], "|a");
}

TEST_F(QZPushToServerTest, BatchSixIsWrittenToGroupFileOneOfTheChannelsFolderAndAnEmptyBatchWritesNothing) {
    auto channel = Make();
    const std::string session = channel->fileHandler().session_id();
    EXPECT_EQ(session, std::to_string(kNowSeconds));
    EXPECT_TRUE(engine::FileIO::DirExists(Folder()));
    // Each pass closes one batch, so keys 0 to 6 are closed and 7 is being filled. Only 5 and 6
    // hold rows, and 5 / 5 = 6 / 5 = 1 puts both into group file 1.
    for (int key = 0; key < 7; ++key) {
        if (key == 5 || key == 6) channel->AppendToQueue(Row("r" + std::to_string(key)));
        channel->AddNewQueueToListOfPTSQueues();
    }
    channel->TrySaveQueuesToDisk();

    const std::string group1 = Folder() + "/" + session + "_pts_1";
    const std::string group0 = Folder() + "/" + session + "_pts_0";
    EXPECT_EQ(channel->FindBatch(6)->filePath, group1);
    EXPECT_EQ(engine::FileIO::ReadAllText(group1), "|r5|r6");
    EXPECT_EQ(channel->FindBatch(0)->filePath, group0);  // the empty batch has its path, without a file
    EXPECT_FALSE(engine::FileIO::Exists(group0));
    EXPECT_TRUE(channel->FindBatch(0)->isAddedToFile);
    EXPECT_FALSE(channel->FindBatch(7)->filePath);  // the batch being filled stays in memory
}

// With an empty name the folder is the data folder and the session id is empty, which gives the
// file name "_pts_0". The file from 20 days ago is old enough to be sent by a named channel, yet
// here it is neither posted nor deleted.
TEST_F(QZPushToServerTest, AChannelWithoutANameWritesToTheDataFolderItselfAndReadsNothingAtStart) {
    const std::string earlier = dataDir() + "/" + std::to_string(kNowSeconds - 20 * 86400) + "_pts_0";
    ASSERT_TRUE(engine::FileIO::WriteAllText(earlier, "|old"));
    QZ::PTSConfig cfg;
    cfg.featureName = "";
    cfg.pTSReqHandler = handler;
    QZ::QZPushToServer channel(cfg);
    channel.fileHandler().WaitForStartupPass();
    EXPECT_EQ(channel.fileHandler().session_id(), "");
    EXPECT_TRUE(handler->Posts().empty());
    EXPECT_TRUE(engine::FileIO::Exists(earlier));
    channel.AppendToQueue(Row("a"));
    channel.AddNewQueueToListOfPTSQueues();
    channel.TrySaveQueuesToDisk();
    EXPECT_EQ(channel.FindBatch(0)->filePath, dataDir() + "/_pts_0");
    EXPECT_EQ(engine::FileIO::ReadAllText(dataDir() + "/_pts_0"), "|a");
}

TEST_F(QZPushToServerTest, AnUploadSendsFinishedGroupsAndDropsThemOnlyWhenTaken) {
    auto channel = Make();
    channel->TryFlushToServer();  // nothing to send: the flag is cleared all the same
    channel->TryFlushToServer();
    EXPECT_TRUE(handler->Posts().empty());

    // Closes keys 0 to 5 and leaves 6 being filled. Group 0 (keys 0 to 4) is complete; group 1 (5
    // to 9) is not.
    for (int key = 0; key < 6; ++key) {
        channel->AppendToQueue(Row("k" + std::to_string(key)));
        channel->AddNewQueueToListOfPTSQueues();
    }
    channel->TrySaveQueuesToDisk();
    // Copied now, because after an accepted upload the batch that holds the path is gone.
    const std::string group0 = *channel->FindBatch(0)->filePath;
    handler->Accept(false);
    channel->TryFlushToServer();
    ASSERT_EQ(handler->Posts().size(), 1u);
    EXPECT_EQ(handler->Posts()[0], "|k0|k1|k2|k3|k4");  // group 1 is still being filled
    EXPECT_TRUE(channel->FindBatch(0));
    EXPECT_TRUE(engine::FileIO::Exists(group0));

    // Closing 6 to 9 completes group 1 and opens key 10. These batches are not saved by the test
    // before the upload, yet their rows are in the post.
    for (int key = 6; key < 10; ++key) {
        channel->AppendToQueue(Row("k" + std::to_string(key)));
        channel->AddNewQueueToListOfPTSQueues();
    }
    handler->Accept(true);
    channel->TryFlushToServer();
    ASSERT_EQ(handler->Posts().size(), 2u);
    // The group refused earlier goes out again, joined with the new one in a single post and in
    // key order.
    EXPECT_EQ(handler->Posts()[1], "|k0|k1|k2|k3|k4|k5|k6|k7|k8|k9");
    EXPECT_FALSE(channel->FindBatch(0));
    EXPECT_FALSE(channel->FindBatch(9));
    EXPECT_FALSE(engine::FileIO::Exists(group0));
    // Key 10 is the batch being filled and has to survive the upload, or rows counted next would
    // have nowhere to go.
    EXPECT_TRUE(channel->FindBatch(10));
}

// Each file meets a different fate: accepted and deleted, too recent and left alone, refused and
// kept for another start, empty and deleted without a post, or not named like a batch file and
// ignored. Only four old sessions exist, below the six that the next test shows are kept, so the
// count limit plays no part.
TEST_F(QZPushToServerTest, TheStartupPassSendsOnlyEarlierSessionsPastTheAgeLimitAndKeepsWhatFails) {
    const std::string twentyDays = OldFile(kNowSeconds - 20 * 86400);
    const std::string hourAgo = OldFile(kNowSeconds - 3600);
    const std::string refused = OldFile(kNowSeconds - 30 * 86400);
    const std::string empty = Folder() + "/" + std::to_string(kNowSeconds - 40 * 86400) + "_pts_0";
    ASSERT_TRUE(engine::FileIO::WriteAllText(empty, ""));
    const std::string stranger = Folder() + "/notes_pts";
    ASSERT_TRUE(engine::FileIO::WriteAllText(stranger, "x"));

    struct RefusingOne : RecordingHandler {
        bool SendAndReceiveResponse(const std::any& body) override {
            // Calls the base first so that the refused post is recorded too; only the text of the
            // 30-day-old session is turned down.
            const bool taken = RecordingHandler::SendAndReceiveResponse(body);
            return taken && std::any_cast<std::string>(body) != "|old" + std::to_string(kNowSeconds - 30 * 86400);
        }
    };
    handler = std::make_shared<RefusingOne>();
    auto channel = Make();

    EXPECT_FALSE(engine::FileIO::Exists(twentyDays));
    EXPECT_TRUE(engine::FileIO::Exists(hourAgo));
    EXPECT_TRUE(engine::FileIO::Exists(refused));
    EXPECT_FALSE(engine::FileIO::Exists(empty));
    EXPECT_TRUE(engine::FileIO::Exists(stranger));
    const auto posts = handler->Posts();
    // Newest session first: 20 days before 30.
    EXPECT_EQ(posts, (std::vector<std::string>{"|old" + std::to_string(kNowSeconds - 20 * 86400),
                                               "|old" + std::to_string(kNowSeconds - 30 * 86400)}));
}

TEST_F(QZPushToServerTest, OfEightOldSessionsTheTwoOldestAreDeletedAndTheSixNewestSent) {
    std::vector<std::string> files;
    // Sessions aged 11 to 18 days, alternating between group 0 and 1, so the choice has to follow
    // the session and not the group number.
    for (int day = 0; day < 8; ++day) files.push_back(OldFile(kNowSeconds - (11 + day) * 86400, day % 2));
    auto channel = Make();

    std::vector<std::string> expected;
    // Days 0 to 5, aged 11 to 16 days, are posted newest first. Those aged 17 and 18 days are
    // deleted unsent, so all eight files are gone at the end.
    for (int day = 0; day < 6; ++day) expected.push_back("|old" + std::to_string(kNowSeconds - (11 + day) * 86400));
    EXPECT_EQ(handler->Posts(), expected);
    for (const auto& file : files) EXPECT_FALSE(engine::FileIO::Exists(file)) << file;
}

TEST_F(QZPushToServerTest, SwitchingTheTimersOffStopsEveryChannelUntilTheyAreSwitchedOn) {
    platform::ManualTimerSource ticks;
    auto first = Make();
    QZ::PTSConfig cfg;
    cfg.featureName = "other";
    cfg.pTSReqHandler = handler;
    QZ::QZPushToServer second(cfg);

    QZ::QZPushToServer::EnableAllPTSTimers(false);
    // Long enough for eight disk periods of 15 s, had the timers been on.
    ticks.Advance(120s);
    EXPECT_EQ(first->highestKeyofPTS(), 0);
    EXPECT_EQ(second.highestKeyofPTS(), 0);

    QZ::QZPushToServer::EnableAllPTSTimers(true);
    // One period after switching on the key is 1: the ticks missed while off are not made up for.
    ticks.Advance(15s);
    EXPECT_EQ(first->highestKeyofPTS(), 1);
    EXPECT_EQ(second.highestKeyofPTS(), 1);
    first->WaitForWorkers();
    second.WaitForWorkers();
}

// The bar stands before each row, not between rows, so batch texts can be appended to one another
// in a file without a separator: "|r5" and "|r6" make "|r5|r6". An empty batch gives an empty
// text.
TEST_F(QZPushToServerTest, TheBatchTextPutsABarBeforeEachRow) {
    EXPECT_EQ(QZ::QZPushToServer::serializeQueue({}), "");
    EXPECT_EQ(QZ::QZPushToServer::serializeQueue({Row("a~{}"), Row("b~")}), "|a~{}|b~");
}

}  // namespace
