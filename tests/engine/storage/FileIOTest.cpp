/*
 * Checks file reads, writes, moves, deletes and listings on real temporary folders. Beyond the
 * returned status, the tests look at what is left on disk: old content after a failed write, stray
 * temporary files, and inode numbers that show whether a file was replaced or left alone. Each
 * test works on paths below the fixture's data folder, so counting that folder's entries is enough
 * to spot leftovers.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "tests/engine/storage/StorageFixture.h"

namespace korvel::test {
namespace {

using engine::FileIO;
namespace fs = std::filesystem;

class FileIOTest : public StorageFixture {
protected:
    std::string path(const std::string& name) const { return (fs::path(data()) / name).string(); }

    // Lists files and folders alike, in no particular order, so a test compares either the count
    // or a single name.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data())) names.push_back(e.path().filename().string());
        return names;
    }
};

// Text and bytes must come back exactly, including zero bytes and an empty file. A missing file
// gives no value, which keeps it distinct from an empty one.
TEST_F(FileIOTest, WholeFilesRoundTrip) {
    ASSERT_TRUE(FileIO::WriteAllText(path("KV_Achievement3.txt"), "{ \"a\": \"é\" }"));
    EXPECT_EQ(FileIO::ReadAllText(path("KV_Achievement3.txt")), "{ \"a\": \"é\" }");
    ASSERT_TRUE(FileIO::WriteAllText(path("KV_Achievement3.txt"), "short"));  // replaced whole
    EXPECT_EQ(FileIO::ReadAllText(path("KV_Achievement3.txt")), "short");

    const FileIO::Bytes bytes = {0, 1, 0xff, 0, 42};
    ASSERT_TRUE(FileIO::WriteAllBytes(path("match.sav"), bytes));
    EXPECT_EQ(FileIO::ReadAllBytes(path("match.sav")), bytes);
    ASSERT_TRUE(FileIO::WriteAllText(path("empty"), ""));
    EXPECT_EQ(FileIO::ReadAllText(path("empty")), "");

    EXPECT_FALSE(FileIO::ReadAllText(path("missing")).has_value());
    EXPECT_FALSE(FileIO::ReadAllBytes(path("missing")).has_value());
    EXPECT_FALSE(FileIO::ReadAllText(data()).has_value());  // a folder is not a file
    EXPECT_EQ(entries().size(), 3u);                        // no temporary files left behind
}

// Only the text read strips the mark. The byte read returns all five bytes: three for the mark and
// two for the braces.
TEST_F(FileIOTest, ReadingTextDropsAByteOrderMark) {
    ASSERT_TRUE(FileIO::WriteAllText(path("bom.txt"), "\xEF\xBB\xBF{}"));
    EXPECT_EQ(FileIO::ReadAllText(path("bom.txt")), "{}");
    EXPECT_EQ(FileIO::ReadAllBytes(path("bom.txt"))->size(), 5u);
}

// The failure is injected at the point where the new content is complete but has not yet taken the
// old file's place. The old file must survive, the error must name it, and the temporary file must
// be gone.
TEST_F(FileIOTest, AnInterruptedWriteLeavesTheOldFileIntact) {
    ASSERT_TRUE(FileIO::WriteAllText(path("GlobalSettingsData.settings"), "old settings"));
    FileIO::failBeforeRenameForTests = true;
    const engine::Status r = FileIO::WriteAllText(path("GlobalSettingsData.settings"), "new settings");
    // The flag is static and outlives the test, so it is cleared before any check; left on, it
    // would make later writes fail as well.
    FileIO::failBeforeRenameForTests = false;
    EXPECT_FALSE(r);
    EXPECT_NE(r.Message().find("GlobalSettingsData.settings"), std::string::npos);
    EXPECT_EQ(FileIO::ReadAllText(path("GlobalSettingsData.settings")), "old settings");
    EXPECT_EQ(entries(), std::vector<std::string>{"GlobalSettingsData.settings"});
}

// Rewriting identical content must not replace the file. The inode number reveals this, since a
// replacement is a different file that existed beside the old one before the rename.
TEST_F(FileIOTest, AWriteOfTheBytesTheFileHoldsLeavesItAlone) {
    const auto inode = [&](const std::string& name) {
        struct stat st {};
        // Zero stands for a file that could not be examined.
        return ::stat(path(name).c_str(), &st) == 0 ? st.st_ino : 0;
    };
    ASSERT_TRUE(FileIO::WriteAllText(path("notifications.json"), "{\"identity\":{}}"));
    const auto first = inode("notifications.json");
    ASSERT_TRUE(FileIO::WriteAllText(path("notifications.json"), "{\"identity\":{}}"));
    EXPECT_EQ(inode("notifications.json"), first);  // not replaced

    // Another length, or the same length with other bytes, is written.
    for (const std::string text : {"{\"identity\":{}} ", "{\"identity\":[]}", ""}) {
        // Taken afresh in each round, because the previous round has already replaced the file.
        // The three texts are one byte longer, equally long with other bytes, and empty.
        const auto before = inode("notifications.json");
        ASSERT_TRUE(FileIO::WriteAllText(path("notifications.json"), text));
        EXPECT_EQ(FileIO::ReadAllText(path("notifications.json")), text);
        EXPECT_NE(inode("notifications.json"), before) << text;
    }
    const FileIO::Bytes bytes(40000, 7);  // longer than one read
    ASSERT_TRUE(FileIO::WriteAllBytes(path("match.sav"), bytes));
    const auto saved = inode("match.sav");
    ASSERT_TRUE(FileIO::WriteAllBytes(path("match.sav"), bytes));
    EXPECT_EQ(inode("match.sav"), saved);
    FileIO::Bytes changed = bytes;
    // With only the last of 40000 bytes different, a comparison that stopped after its first read
    // would wrongly skip this write.
    changed.back() = 8;
    ASSERT_TRUE(FileIO::WriteAllBytes(path("match.sav"), changed));
    EXPECT_EQ(FileIO::ReadAllBytes(path("match.sav")), changed);
    EXPECT_EQ(entries().size(), 2u);
}

// A write neither replaces a folder nor creates missing parent folders, and a path without a file
// name is refused.
TEST_F(FileIOTest, FailedWritesReportAnError) {
    fs::create_directory(path("folder"));
    EXPECT_FALSE(FileIO::WriteAllText(path("folder"), "x"));  // a folder is in the way
    EXPECT_TRUE(FileIO::DirExists(path("folder")));
    EXPECT_FALSE(FileIO::WriteAllText(path("no/such/folder/file"), "x"));
    EXPECT_FALSE(FileIO::WriteAllText(data() + "/", "x"));
}

TEST_F(FileIOTest, AppendCreatesOrExtendsWithoutASeparator) {
    ASSERT_TRUE(FileIO::AppendText(path("open"), "|row1"));
    EXPECT_EQ(FileIO::ReadAllText(path("open")), "|row1");
    ASSERT_TRUE(FileIO::AppendText(path("open"), "|row2"));
    EXPECT_EQ(FileIO::ReadAllText(path("open")), "|row1|row2");
    EXPECT_FALSE(FileIO::AppendText(path("no/such/file"), "x"));
}

// The steps build on each other: the file "plain" has to exist for the checks that a file blocks a
// folder, and is deleted near the end.
TEST_F(FileIOTest, FoldersFilesAndDeletes) {
    ASSERT_TRUE(FileIO::CreateDirectory(path("statsDir/deep/er")));
    EXPECT_TRUE(FileIO::CreateDirectory(path("statsDir")));  // already there
    EXPECT_TRUE(FileIO::DirExists(path("statsDir/deep/er")));
    ASSERT_TRUE(FileIO::WriteAllText(path("statsDir/b_counter_1"), "1"));
    ASSERT_TRUE(FileIO::WriteAllText(path("statsDir/a_counter_0"), "0"));
    ASSERT_TRUE(FileIO::WriteAllText(path("plain"), "p"));
    EXPECT_FALSE(FileIO::CreateDirectory(path("plain/sub")));  // a file is in the way

    const auto files = FileIO::ListFiles(path("statsDir"));
    ASSERT_TRUE(files.has_value());
    // The files were created in the order b, a, but come back sorted and with their full paths.
    // The subfolder "deep" is left out.
    EXPECT_EQ(*files, (std::vector<std::string>{path("statsDir/a_counter_0"), path("statsDir/b_counter_1")}));
    // A path that is absent or is not a folder gives no value rather than an empty list.
    EXPECT_FALSE(FileIO::ListFiles(path("absent")).has_value());
    EXPECT_FALSE(FileIO::ListFiles(path("plain")).has_value());

    EXPECT_TRUE(FileIO::Exists(path("plain")));
    EXPECT_FALSE(FileIO::Exists(path("statsDir")));
    EXPECT_FALSE(FileIO::DirExists(path("plain")));
    EXPECT_TRUE(FileIO::Delete(path("plain")));
    EXPECT_FALSE(FileIO::Exists(path("plain")));
    EXPECT_TRUE(FileIO::Delete(path("plain")));  // nothing left to delete
    // Delete is for files: a folder is refused, while a file that is already gone counts as
    // success.
    EXPECT_FALSE(FileIO::Delete(path("statsDir")));
}

// A plain POSIX rename silently overwrites its target, so the refusal needs separate care. After a
// blocked move both files must be unchanged.
TEST_F(FileIOTest, MoveNeverReplacesAnExistingFile) {
    ASSERT_TRUE(FileIO::WriteAllText(path("from"), "moving"));
    ASSERT_TRUE(FileIO::WriteAllText(path("taken"), "kept"));
    const engine::Status blocked = FileIO::Move(path("from"), path("taken"));
    EXPECT_FALSE(blocked);
    EXPECT_NE(blocked.Message().find("already exists"), std::string::npos);
    EXPECT_EQ(FileIO::ReadAllText(path("taken")), "kept");
    EXPECT_EQ(FileIO::ReadAllText(path("from")), "moving");

    ASSERT_TRUE(FileIO::Move(path("from"), path("to")));
    EXPECT_FALSE(FileIO::Exists(path("from")));
    EXPECT_EQ(FileIO::ReadAllText(path("to")), "moving");
    EXPECT_FALSE(FileIO::Move(path("from"), path("again")));  // the source is gone
}

TEST_F(FileIOTest, MoveBetweenTheDataAndCacheFolders) {
    // Two temporary folders may or may not share a file system; the move works either way.
    const std::string target = (fs::path(cache()) / "moved").string();
    ASSERT_TRUE(FileIO::WriteAllText(path("from"), "across"));
    ASSERT_TRUE(FileIO::Move(path("from"), target));
    EXPECT_EQ(FileIO::ReadAllText(target), "across");
    EXPECT_FALSE(FileIO::Exists(path("from")));
}

TEST_F(FileIOTest, ReadChunksGivesFullChunksAndCanStopEarly) {
    std::string content(10000, 'x');
    // The repeating alphabet exposes chunks that are swapped or repeated: 4096 is not a multiple
    // of 26, so the three chunks start with 'a', 'o' and 'c'.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(FileIO::WriteAllText(path("big"), content));

    std::vector<std::size_t> sizes;
    std::string joined;
    ASSERT_TRUE(FileIO::ReadChunks(path("big"), 4096, [&](std::span<const std::uint8_t> chunk) {
        sizes.push_back(chunk.size());
        joined.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        return true;
    }));
    // 10000 bytes split into two full chunks of 4096 and a remainder of 1808.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4096, 4096, 1808}));
    EXPECT_EQ(joined, content);

    int calls = 0;
    // The callback returns true on the first call and false on the second, so reading ends after
    // two of ten chunks. Stopping early still counts as success.
    EXPECT_TRUE(FileIO::ReadChunks(path("big"), 1000, [&](std::span<const std::uint8_t>) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(FileIO::ReadChunks(path("missing"), 10, [](std::span<const std::uint8_t>) { return true; }));
    // A chunk size of zero could make no progress and is refused.
    EXPECT_FALSE(FileIO::ReadChunks(path("big"), 0, [](std::span<const std::uint8_t>) { return true; }));
}

}  // namespace
}  // namespace korvel::test
