/*
 * Checks the preference store, which keeps typed values in memory and writes them to prefs.json in
 * the data folder. The usual path is to set values, save, drop the memory with Restart() and read
 * again, so that the final checks see what reached the disk and not what was cached. Other tests
 * place a damaged file or a folder at that path before the store uses it, and check what is logged
 * and what survives.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/StorageFixture.h"

namespace korvel::test {
namespace {

using engine::FileIO;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

class PlayerPrefsTest : public StorageFixture {
protected:
    std::string prefsFile() const { return (fs::path(data()) / "prefs.json").string(); }
    /// What an app restart does to the store: memory dropped, the file read again on the next access.
    static void Restart() { PlayerPrefs::Reset(); }
};

// The string has quotes, a newline and a non-ASCII letter, which must survive JSON escaping. The
// float is compared exactly: 0.1f has no exact binary form, so too few digits in the file would
// show up here.
TEST_F(PlayerPrefsTest, SavedValuesSurviveARestart) {
    PlayerPrefs::SetInt("isPlayedSpecialMatch", 1);
    PlayerPrefs::SetInt("today_int", -1);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("username", "Zoë \"the\" player\n");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(FileIO::Exists(prefsFile()));

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("isPlayedSpecialMatch"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("today_int"), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("username"), "Zoë \"the\" player\n");
}

// Restart() drops memory without writing it, so the value falls back to the last save.
TEST_F(PlayerPrefsTest, ChangesNotSavedAreGoneAfterARestart) {
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("kept", 2);
    PlayerPrefs::SetInt("lost", 3);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("lost"));
}

// Flush() stands in for Save() here: pending changes reach the disk although the test does not
// call Save().
TEST_F(PlayerPrefsTest, FlushAtQuitWritesPendingChanges) {
    PlayerPrefs::SetString("CoinCount", "-20");
    PlayerPrefs::Flush();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("CoinCount"), "-20");
}

TEST_F(PlayerPrefsTest, SaveBeforeAnyReadKeepsTheFileOnDisk) {
    PlayerPrefs::SetInt("a", 5);
    PlayerPrefs::Save();
    Restart();
    EXPECT_TRUE(PlayerPrefs::Save());  // nothing loaded, nothing changed: the file must not be emptied
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
}

// Types are not converted: the text "12" does not read as an integer, nor the integer 7 as a
// float. A mismatch gives the caller's default, just like a missing key.
TEST_F(PlayerPrefsTest, AValueReadsOnlyAsTheTypeItWasStoredWith) {
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "12");
    PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("s", -9), -9);
    EXPECT_EQ(PlayerPrefs::GetInt("f", -9), -9);
    EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.5f), -1.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.5f), -1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");

    PlayerPrefs::SetString("i", "now text");  // a set replaces the type too
    EXPECT_EQ(PlayerPrefs::GetInt("i", -9), -9);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

// JSON has no number form for infinity or NaN, so these need a representation of their own in the
// file. The smallest denormal would become zero if precision were lost.
TEST_F(PlayerPrefsTest, ExtremeValuesRoundTrip) {
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so an equality check would fail even on a correct value.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // A stored empty string is a value; the default "d" must not replace it.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "d"), "");
}

// A deletion has to be saved like any other change, or the key would return from the file.
// Deleting a key that was not set is harmless.
TEST_F(PlayerPrefsTest, DeletedKeysStayDeletedAfterARestart) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::Save();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    // The JSON breaks off inside a string, as if writing had been cut short, so it cannot be
    // parsed.
    const std::string garbage = "{\"username\": {\"t\":\"string\",\"v\":\"Ann";
    ASSERT_TRUE(FileIO::WriteAllText(prefsFile(), garbage));

    // This first access loads the file, and so it is what triggers the error and the copy set
    // aside.
    EXPECT_FALSE(PlayerPrefs::HasKey("username"));
    EXPECT_EQ(loggedCount(engine::Debug::Level::Error, "prefs.json.bad"), 1);
    EXPECT_EQ(FileIO::ReadAllText(prefsFile() + ".bad"), garbage);

    PlayerPrefs::SetInt("fresh", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    // Saving the new store must not touch the file that was set aside.
    EXPECT_EQ(FileIO::ReadAllText(prefsFile() + ".bad"), garbage);
}

// One bad entry does not discard the file. The four bad ones are text marked as an int, a number
// above the int maximum of 2147483647, an unknown type, and a bare number in place of an object.
TEST_F(PlayerPrefsTest, UnreadableEntriesAreSkippedAndTheRestKept) {
    ASSERT_TRUE(FileIO::WriteAllText(prefsFile(), R"({
        "good": {"t": "int", "v": 4},
        "wrongType": {"t": "int", "v": "four"},
        "tooBig": {"t": "int", "v": 5000000000},
        "unknown": {"t": "bool", "v": true},
        "bare": 3,
        "name": {"t": "string", "v": "Ann"}
    })"));
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
    for (const char* key : {"wrongType", "tooBig", "unknown", "bare"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
        // The key is searched for with its quotes, so it cannot match as part of a longer word.
        // One warning per entry is expected, however often the key is looked up.
        EXPECT_EQ(loggedCount(engine::Debug::Level::Warning, std::string("\"") + key + "\""), 1);
    }
}

TEST_F(PlayerPrefsTest, AFailedSaveIsReportedAndKeepsTheChanges) {
    PlayerPrefs::SetInt("score", 3);
    fs::create_directory(prefsFile());  // a folder in the way of the file
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(loggedCount(engine::Debug::Level::Error, "Preferences could not be saved"), 1);
    // The value is still served from memory after the failed save.
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 3);

    // The folder is empty, so remove() can delete it and clear the way for the file.
    fs::remove(prefsFile());
    EXPECT_TRUE(PlayerPrefs::Save());  // still pending, so the retry writes it
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 3);
}

// Thread 1 and index 12 give "k1_12". The underscore keeps pairs distinct: without it, thread 1
// with index 10 and thread 11 with index 0 would both give "k110".
std::string threadKey(int thread, int i) {
    std::string key = "k";
    key += std::to_string(thread);
    key += '_';
    key += std::to_string(i);
    return key;
}

// Four threads set 200 keys each while saves run in between, so a save must not drop a change made
// at the same time by another thread.
TEST_F(PlayerPrefsTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                PlayerPrefs::SetInt(threadKey(t, i), i);
                // Saves at indexes 0, 50, 100 and 150. Keys set after a thread's last save depend
                // on a later save, at the latest the one after the join.
                if (i % 50 == 0) PlayerPrefs::Save();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    // The default of -1 matches no stored value. With the usual default of 0, a lost key at index
    // 0 would go unnoticed.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 200; ++i) ASSERT_EQ(PlayerPrefs::GetInt(threadKey(t, i), -1), i);
}

}  // namespace
}  // namespace korvel::test
