/*
 * Drives a text cache that is addressed by section and key, held in memory and mirrored to one
 * JSON file, and then the smaller in-memory cache and the preference writer. The handler is one
 * instance for the whole process, so a test imitates a new start of the app by resetting it and
 * asking for it again; what it reads after that has come from the file. The usual path is to
 * change a value, look at the raw file text, restart and read the value back. The storage folders
 * must be configured before the handler is first asked for, because its file lies in the data
 * folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/TokenCipher.h"
#include "tests/sdk/base/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FileIO;
using QZ::DiskCacheHandler;

class DiskCacheHandlerTest : public ::testing::Test {
protected:
    // The storage points at the fresh folders before the handler is dropped, so the instance a
    // test creates finds no file. Threshold 0 lets every severity through; the damaged-file test
    // needs that to see its error line.
    void SetUp() override {
        engine::Storage::Configure(data.str(), cache.str());
        engine::PlayerPrefs::Reset();
        DiskCacheHandler::ResetForTests();
        QZLogger::Init(0);
    }
    // The singletons outlive the fixture, so they are reset here while the temporary folders still
    // exist: the folders are members and go only after this method has returned.
    void TearDown() override {
        DiskCacheHandler::ResetForTests();
        QZ::InMemCacheHandler::ResetForTests();
        QZLogger::ResetForTests();
        engine::PlayerPrefs::Reset();
        engine::Storage::Configure("", "");
    }
    // Tests go on with the reference returned here, or ask for the instance again, and leave alone
    // the ones they took before the call.
    static DiskCacheHandler& Restart() {
        DiskCacheHandler::ResetForTests();
        return DiskCacheHandler::getInstance();
    }
    std::string FilePath() const { return data.str() + "/QZSDKCache.txt"; }
    std::string FileText() const { return FileIO::ReadAllText(FilePath()).value_or("<none>"); }

    korvel::test::TempDir data, cache;
};

TEST_F(DiskCacheHandlerTest, FirstStartWritesNothingUntilAChange) {
    DiskCacheHandler& disk = DiskCacheHandler::getInstance();
    // Reading with a default returns the default and remembers it in memory, but does not count as
    // a change, so no file appears.
    EXPECT_EQ(disk.Value("Notification", "LocalNotifInformation", "{}"), "{}");
    EXPECT_FALSE(FileIO::Exists(FilePath()));
    // The message names the first part that is missing: here the section, and below the key, once
    // the update has created the section.
    EXPECT_EQ(korvel::test::ThrownMessage([&] { disk.Value("QZ_Login", "pid"); }), "Key:QZ_Login not found");
    disk.UpdateData("QZ_Login", "pid", "p1");
    EXPECT_EQ(korvel::test::ThrownMessage([&] { disk.Value("QZ_Login", "duid"); }), "Key:duid not found");
    // The default added in memory reached the file only with this later change; a restart keeps both.
    EXPECT_EQ(Restart().Value("QZ_Login", "pid"), "p1");
    EXPECT_EQ(DiskCacheHandler::getInstance().Value("Notification", "LocalNotifInformation"), "{}");
}

TEST_F(DiskCacheHandlerTest, ABurstOfChangesUnderADeferredSaveReachesTheFileOnceAtItsEnd) {
    DiskCacheHandler& disk = DiskCacheHandler::getInstance();
    // This update runs outside the guards and writes the file at once, so the check inside the
    // block looks at a real file that lacks "p2".
    disk.UpdateData("Notification", "LocalNotifInformation", "{}");
    {
        DiskCacheHandler::DeferredSave outer(disk);
        disk.UpdateData("Notification", "LocalNotifInformation", "{\"0\":1}");
        {
            // Guards nest: closing this one writes nothing while the outer one is open, and the
            // end of the outer one brings both updates to the file.
            DiskCacheHandler::DeferredSave inner(disk);
            disk.UpdateData("QZ_Login", "pid", "p2");
        }
        EXPECT_EQ(FileText().find("p2"), std::string::npos);  // the outer one still holds the write
        // Only the write is put off; memory has the new value immediately.
        EXPECT_EQ(disk.Value("QZ_Login", "pid"), "p2");
    }
    EXPECT_NE(FileText().find("p2"), std::string::npos);
    EXPECT_EQ(Restart().Value("Notification", "LocalNotifInformation"), "{\"0\":1}");
}

TEST_F(DiskCacheHandlerTest, DefaultWithoutAChangeIsGoneAfterARestart) {
    // The order matters: the update comes before the default is read, so no later change carries
    // the default into the file.
    DiskCacheHandler::getInstance().UpdateData("QZIAU", "FLEXIBLE", "ustarted");
    EXPECT_EQ(DiskCacheHandler::getInstance().Value("Notification", "LocalNotifInformation", "{}"), "{}");
    EXPECT_THROW(Restart().Value("Notification", "LocalNotifInformation"), QZ::QZException);
}

TEST_F(DiskCacheHandlerTest, SectionsKeepInsertionOrderAndDeletesAlwaysRewrite) {
    DiskCacheHandler& disk = DiskCacheHandler::getInstance();
    // The sections are added in reverse alphabetical order, so a container sorted by name would
    // fail both position checks below.
    disk.UpdateData("QZSecurity", "week_now_p", "3");
    disk.UpdateData("QZIAU", "FLEXIBLE", "ustarted");
    disk.UpdateData("Notification", "LocalNotifInformation", "{}");
    const std::string text = FileText();
    EXPECT_LT(text.find("QZSecurity"), text.find("QZIAU"));
    EXPECT_LT(text.find("QZIAU"), text.find("Notification"));
    disk.deleteSectionEntry("QZIAU", "FLEXIBLE");
    EXPECT_EQ(FileText().find("FLEXIBLE"), std::string::npos);
    // With the file removed behind the handler's back, deleting a section that does not exist
    // still writes out all of memory, which brings "week_now_p" back.
    FileIO::Delete(FilePath());
    disk.deleteSection("Nothing");
    EXPECT_NE(FileText().find("week_now_p"), std::string::npos);
    disk.deleteSection("QZSecurity");
    EXPECT_EQ(Restart().Value("QZIAU", "none", "d"), "d");
    EXPECT_THROW(DiskCacheHandler::getInstance().Value("QZSecurity", "week_now_p"), QZ::QZException);
}

TEST_F(DiskCacheHandlerTest, DamagedFilesAreMovedAsideAndTheCacheStartsEmpty) {
    // `damaged` tells whether the file should be set aside. Text that does not parse, a section
    // that is not an object and a value that is not a string all count as damage; an empty file
    // and a JSON null are just an empty cache.
    struct Case {
        const char* text;
        bool damaged;
    };
    for (const Case& c : {Case{"{ not json", true}, Case{R"({"QZ_Login": "flat"})", true},
                          Case{R"({"QZ_Login": {"pid": 5}})", true}, Case{"", false}, Case{"null", false}}) {
        SCOPED_TRACE(c.text);
        // A copy set aside in an earlier round would make the existence check wrong for the cases
        // that must not leave one.
        FileIO::Delete(FilePath() + ".damaged");
        ASSERT_TRUE(FileIO::WriteAllText(FilePath(), c.text));
        // The capture has to exist before the restart, because the error is logged while the file
        // is being read.
        korvel::test::LogCapture log;
        DiskCacheHandler& disk = Restart();
        EXPECT_EQ(disk.Value("QZ_Login", "pid", "none"), "none");
        EXPECT_EQ(FileIO::Exists(FilePath() + ".damaged"), c.damaged);
        EXPECT_EQ(log.Contains(
                      "[ERROR]: [QZSDK/DiskCacheHandler]: Unable to configure QXSDK. Error while reading cache file."),
                  c.damaged);
        if (c.damaged) {
            // The file is moved with its content untouched, so the damaged text can still be
            // looked at.
            EXPECT_EQ(FileIO::ReadAllText(FilePath() + ".damaged"), c.text);
        }
        disk.UpdateData("QZIAU", "IMMEDIATE", "started");
        EXPECT_EQ(Restart().Value("QZIAU", "IMMEDIATE"), "started");
        // Nothing of the damaged file came back; the default read before the change went out with it.
        EXPECT_EQ(DiskCacheHandler::getInstance().Value("QZ_Login", "pid"), "none");
    }
}

TEST_F(DiskCacheHandlerTest, FailedWriteKeepsTheOldFile) {
    DiskCacheHandler& disk = DiskCacheHandler::getInstance();
    disk.UpdateData("QZ_Login", "pid", "p1");
    // The flag stops the write before the new file replaces the old one. The update does not throw
    // and memory is not rolled back: "p2" is readable until the restart, which finds "p1". The
    // flag is global and has to be cleared again, or later writes would fail too.
    FileIO::failBeforeRenameForTests = true;
    disk.UpdateData("QZ_Login", "pid", "p2");
    FileIO::failBeforeRenameForTests = false;
    EXPECT_EQ(disk.Value("QZ_Login", "pid"), "p2");
    EXPECT_EQ(Restart().Value("QZ_Login", "pid"), "p1");
}

TEST_F(DiskCacheHandlerTest, TokenIsSealedAtRestUnderAnOwnerOnlyKey) {
    const std::string token = "tok-1234567890-abcdef";
    DiskCacheHandler::getInstance().UpdateData("QZ_Login", "access_token", token);
    EXPECT_EQ(FileText().find(token), std::string::npos);
    // Only the value is sealed; the key's name stays readable in the file.
    EXPECT_NE(FileText().find("access_token"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(QZ::TokenCipher::KeyPath().c_str(), &info), 0);
    // The mask drops the file type bits that stat reports along with the permissions. 0600 is read
    // and write for the owner alone, and 32 bytes make a 256-bit key.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_EQ(Restart().Value("QZ_Login", "access_token"), token);

    // One changed character of the sealed value: it fails authentication and counts as missing.
    std::string text = FileText();
    // Ten characters from the start of the marker is seven past its end, so the change hits the
    // sealed text and not the marker. Choosing between 'A' and 'B' guarantees a different
    // character whatever stood there.
    const std::size_t at = text.find("v1:") + 10;
    text[at] = text[at] == 'A' ? 'B' : 'A';
    FileIO::WriteAllText(FilePath(), text);
    DiskCacheHandler& disk = Restart();
    EXPECT_EQ(korvel::test::ThrownMessage([&] { disk.Value("QZ_Login", "access_token"); }),
              "Key:access_token not found");
    EXPECT_EQ(disk.Value("QZ_Login", "access_token", ""), "");

    // A token written in clear by hand is not taken either; another key file loses the sealed token.
    disk.UpdateData("QZ_Login", "access_token", token);
    FileIO::Delete(QZ::TokenCipher::KeyPath());
    EXPECT_THROW(Restart().Value("QZ_Login", "access_token"), QZ::QZException);
    FileIO::WriteAllText(FilePath(), R"({"QZ_Login": {"access_token": "plain"}})");
    EXPECT_THROW(Restart().Value("QZ_Login", "access_token"), QZ::QZException);
}

// Each worker owns one key and writes 0 to 19 in order, so each key must end at 19 however the
// threads interleave. The values are read after a restart, so the last file written must hold the
// final value of all three; an older state written over a newer one would show up here.
TEST_F(DiskCacheHandlerTest, WorkersShareTheCacheSafely) {
    DiskCacheHandler& disk = DiskCacheHandler::getInstance();
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t)
        workers.emplace_back([&disk, t] {
            for (int i = 0; i < 20; ++i) {
                disk.UpdateData("QZ_Login", "w" + std::to_string(t), std::to_string(i));
                disk.Value("QZ_Login", "w" + std::to_string(t), "");
            }
        });
    for (auto& w : workers) w.join();
    DiskCacheHandler& again = Restart();
    for (int t = 0; t < 3; ++t) EXPECT_EQ(again.Value("QZ_Login", "w" + std::to_string(t)), "19");
}

TEST_F(DiskCacheHandlerTest, MemoryCacheAndPreferenceWriter) {
    EXPECT_FALSE(QZ::InMemCacheHandler::GetCachedData("playerData").has_value());
    // The cast below needs exactly the type that was stored, hence a std::string and not a bare
    // literal.
    QZ::InMemCacheHandler::SetCachedData("playerData", std::string("{}"));
    EXPECT_EQ(std::any_cast<std::string>(QZ::InMemCacheHandler::GetCachedData("playerData")), "{}");

    QZ::CacheWriter& writer = QZ::CacheWriter::Instance();
    EXPECT_TRUE(writer.GetBoolFromCache("sound", true));
    // Booleans are kept as integers under the name plus "_boolean". A stored 2 reads as false even
    // with a default of true, so non-zero alone does not mean true.
    engine::PlayerPrefs::SetInt("sound_boolean", 2);
    EXPECT_FALSE(writer.GetBoolFromCache("sound", true));
    writer.SaveBoolToCache("music", true);
    writer.SaveStringToCache("name", "Ana");
    engine::PlayerPrefs::Reset();  // a restart: what the writer saved is on disk
    EXPECT_TRUE(writer.GetBoolFromCache("music", false));
    EXPECT_EQ(writer.GetStringFromCache("name", ""), "Ana");
    EXPECT_TRUE(writer.HasKeyInCache("name"));
    EXPECT_FALSE(writer.HasKeyInCache("sound"));
}

}  // namespace
