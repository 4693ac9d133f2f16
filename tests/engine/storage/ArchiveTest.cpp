/*
 * Runs tar and gzip extraction against real folders and reads the results back through FileIO.
 * Archives are put together in memory by chained TarBuilder calls, which append to one buffer; a
 * test can then damage that buffer, pass it straight to Archive, or gzip it to disk first. The
 * last argument of the extract calls names the folder that takes the place of the archive's top
 * folder. Refused input must fail without leaving its files in the output.
 */
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/Archive.h"
#include "engine/storage/FileIO.h"
#include "tests/engine/storage/StorageFixture.h"

namespace korvel::test {
namespace {

using engine::Archive;
using engine::FileIO;
namespace fs = std::filesystem;

/// Builds ustar archives in memory.
class TarBuilder {
public:
    // Header, content and zero padding go in as whole 512-byte blocks. A 700-byte file brings an
    // empty buffer to 1212 bytes, which rounds up to 1536; empty content needs no padding.
    // Rounding the whole buffer works because it is block-aligned before each call.
    TarBuilder& File(const std::string& name, const std::string& content, char type = '0') {
        Header(name, content.size(), type);
        bytes_.insert(bytes_.end(), content.begin(), content.end());
        bytes_.resize((bytes_.size() + 511) / 512 * 512, 0);
        return *this;
    }
    TarBuilder& Folder(const std::string& name) { return File(name, "", '5'); }
    /// The two zero blocks that close an archive.
    TarBuilder& End() {
        bytes_.resize(bytes_.size() + 1024, 0);
        return *this;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    // Numbers are stored as zero-padded octal text, as ustar requires, so a size of 700 becomes
    // 00000001274. The checksum has to come last because it covers every other field.
    void Header(const std::string& name, std::size_t size, char type) {
        std::vector<std::uint8_t> h(512, 0);
        // A name of 100 bytes or more fills the field with no terminator; the rest of it is cut
        // off.
        std::memcpy(h.data(), name.data(), std::min<std::size_t>(name.size(), 100));
        std::snprintf(reinterpret_cast<char*>(&h[100]), 8, "%07o", 0644);
        std::snprintf(reinterpret_cast<char*>(&h[124]), 12, "%011zo", size);
        std::snprintf(reinterpret_cast<char*>(&h[136]), 12, "%011o", 0);
        h[156] = static_cast<std::uint8_t>(type);
        // Six bytes copy the terminating zero too, which is part of the ustar magic; the version
        // after it has none.
        std::memcpy(&h[257], "ustar", 6);
        std::memcpy(&h[263], "00", 2);
        // The checksum is defined as if its own field held eight spaces, so they must be in place
        // before summing. Writing six digits and a zero afterwards leaves the last space standing.
        std::memset(&h[148], ' ', 8);
        unsigned sum = 0;
        for (std::uint8_t b : h) sum += b;
        std::snprintf(reinterpret_cast<char*>(&h[148]), 8, "%06o", sum);
        bytes_.insert(bytes_.end(), h.begin(), h.end());
    }

    std::vector<std::uint8_t> bytes_;
};

// The assertions return from this helper alone, so a test that calls it carries on after a failure
// here. gzclose is checked because it writes out the data still buffered.
void writeGzip(const std::string& path, const std::string& content) {
    gzFile gz = gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, content.data(), static_cast<unsigned>(content.size())), static_cast<int>(content.size()));
    ASSERT_EQ(gzclose(gz), Z_OK);
}

class ArchiveTest : public StorageFixture {
protected:
    std::string path(const std::string& name) const { return (fs::path(data()) / name).string(); }
    std::string out() const { return path("out"); }
};

// Covers how names map to the target: the first folder is dropped, a leading "./" does not count
// as that folder, and a name with a single piece is kept as it is.
TEST_F(ArchiveTest, TheTopFolderIsReplacedByTheExtractFolder) {
    TarBuilder tar;
    tar.Folder("pack/")
        .File("pack/a.txt", "alpha")
        .Folder("pack/sub/")
        .File("pack/sub/b.txt", std::string(700, 'b'))  // spans two blocks
        .File("pack/empty", "")
        .File("./pack/c.txt", "gamma")
        .File("top.txt", "single piece")
        .End();
    ASSERT_TRUE(Archive::ExtractTarData(tar.bytes(), out(), "x"));
    EXPECT_EQ(FileIO::ReadAllText(out() + "/x/a.txt"), "alpha");
    EXPECT_TRUE(FileIO::DirExists(out() + "/x/sub"));
    EXPECT_EQ(FileIO::ReadAllText(out() + "/x/sub/b.txt"), std::string(700, 'b'));
    EXPECT_EQ(FileIO::ReadAllText(out() + "/x/empty"), "");
    EXPECT_EQ(FileIO::ReadAllText(out() + "/x/c.txt"), "gamma");
    EXPECT_EQ(FileIO::ReadAllText(out() + "/x/top.txt"), "single piece");
    EXPECT_FALSE(fs::exists(out() + "/pack"));
}

TEST_F(ArchiveTest, ExtractingAgainReplacesFilesAndKeepsOthers) {
    ASSERT_TRUE(FileIO::CreateDirectory(out() + "/x"));
    ASSERT_TRUE(FileIO::WriteAllText(out() + "/x/a.txt", "old"));
    ASSERT_TRUE(FileIO::WriteAllText(out() + "/x/other", "untouched"));
    TarBuilder tar;
    tar.File("pack/a.txt", "new").End();
    ASSERT_TRUE(Archive::ExtractTarData(tar.bytes(), out(), "x"));
    EXPECT_EQ(FileIO::ReadAllText(out() + "/x/a.txt"), "new");
    EXPECT_EQ(FileIO::ReadAllText(out() + "/x/other"), "untouched");
}

// A harmless entry comes first in each archive. Its absence afterwards shows that all names are
// checked before anything is written.
TEST_F(ArchiveTest, EntriesLeavingTheTargetRejectTheWholeArchive) {
    for (const char* evil : {"../evil", "pack/../../evil", "pack/sub/../../../evil", "/abs/evil"}) {
        SCOPED_TRACE(evil);
        TarBuilder tar;
        tar.File("pack/first.txt", "written only if all is well").File(evil, "gotcha").End();
        const engine::Status r = Archive::ExtractTarData(tar.bytes(), out(), "x");
        EXPECT_FALSE(r);
        EXPECT_NE(r.Message().find("escapes"), std::string::npos);
        EXPECT_FALSE(fs::exists(out() + "/x/first.txt"));
        EXPECT_FALSE(fs::exists(path("evil")));
        EXPECT_FALSE(fs::exists(data() + "/../evil"));
    }
}

TEST_F(ArchiveTest, DamagedArchivesFail) {
    TarBuilder truncated;
    truncated.File("pack/a.txt", std::string(1000, 'a'));
    // The header still promises 1000 bytes of content, but only 600 follow it.
    truncated.bytes().resize(512 + 600);
    EXPECT_FALSE(Archive::ExtractTarData(truncated.bytes(), out(), "x"));

    TarBuilder badSum;
    badSum.File("pack/a.txt", "a").End();
    badSum.bytes()[0] = 'q';  // the name changes, the checksum does not
    EXPECT_FALSE(Archive::ExtractTarData(badSum.bytes(), out(), "x"));
    EXPECT_FALSE(fs::exists(out() + "/x/a.txt"));

    // No closing zero blocks: what was read is extracted.
    TarBuilder unclosed;
    unclosed.File("pack/a.txt", "a");
    EXPECT_TRUE(Archive::ExtractTarData(unclosed.bytes(), out(), "y"));
    EXPECT_EQ(FileIO::ReadAllText(out() + "/y/a.txt"), "a");
}

// Both names are 133 characters long, too long for the 100-byte field. Entries of type 'L' and 'x'
// carry the full name for the entry that follows, overriding the name in that entry's own header.
TEST_F(ArchiveTest, LongNamesComeFromGnuAndPaxHeaders) {
    const std::string deep = "pack/" + std::string(120, 'd') + "/";
    const std::string gnuName = deep + "gnu.txt";
    const std::string paxName = deep + "pax.txt";
    const std::string paxRecord = "path=" + paxName + "\n";
    // The record is 139 characters; with a space and three digits it makes 143, itself a
    // three-digit number, so adding 4 is consistent. A much shorter or longer name would need
    // another digit count.
    const std::string paxLength = std::to_string(paxRecord.size() + 4);  // the length counts itself and the space
    TarBuilder tar;
    tar.File("././@LongLink", gnuName + '\0', 'L')
        .File(gnuName.substr(0, 100), "from gnu")
        .File("PaxHeaders/pax.txt", paxLength + " " + paxRecord, 'x')
        .File("truncated-name", "from pax")
        .End();
    ASSERT_TRUE(Archive::ExtractTarData(tar.bytes(), out(), "x"));
    const std::string folder = out() + "/x/" + std::string(120, 'd');
    EXPECT_EQ(FileIO::ReadAllText(folder + "/gnu.txt"), "from gnu");
    EXPECT_EQ(FileIO::ReadAllText(folder + "/pax.txt"), "from pax");
    EXPECT_EQ(FileIO::ListFiles(out() + "/x")->size(), 0u);  // no header entry became a file
}

// Type '2' is a symbolic link. It is skipped with a warning, and the rest of the archive is still
// extracted.
TEST_F(ArchiveTest, LinksAreNotCreated) {
    TarBuilder tar;
    tar.File("pack/link", "", '2').File("pack/a.txt", "a").End();
    ASSERT_TRUE(Archive::ExtractTarData(tar.bytes(), out(), "x"));
    // symlink_status looks at the link itself; a plain exists() follows it and would miss a
    // dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out() + "/x/link")));
    EXPECT_EQ(loggedCount(engine::Debug::Level::Warning, "pack/link"), 1);
}

TEST_F(ArchiveTest, GunzipInflatesAndRefusesBadData) {
    const std::string content = std::string(100000, 'z') + "end";
    writeGzip(path("archive-2.gz"), content);
    ASSERT_TRUE(Archive::Gunzip(path("archive-2.gz"), path("archive")));
    EXPECT_EQ(FileIO::ReadAllText(path("archive")), content);

    // zlib's gzread passes data without a gzip header through unchanged, so refusing this file
    // takes a check of its own.
    ASSERT_TRUE(FileIO::WriteAllText(path("plain.gz"), "not gzip at all"));
    EXPECT_FALSE(Archive::Gunzip(path("plain.gz"), path("archive")));
    EXPECT_EQ(FileIO::ReadAllText(path("archive")), content);  // the old output survives

    auto bytes = *FileIO::ReadAllBytes(path("archive-2.gz"));
    // Half of the compressed stream still inflates for a while before it runs out, yet no partial
    // output may remain.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(FileIO::WriteAllBytes(path("cut.gz"), bytes));
    EXPECT_FALSE(Archive::Gunzip(path("cut.gz"), path("cut")));
    EXPECT_FALSE(FileIO::Exists(path("cut")));
    EXPECT_FALSE(Archive::Gunzip(path("missing.gz"), path("cut")));
}

TEST_F(ArchiveTest, ExtractTarGzReadsACompressedArchive) {
    TarBuilder tar;
    tar.File("bundle/config.json", "{}").End();
    // The string is built from iterators so that the zero bytes in the tar data are kept.
    writeGzip(path("bundle.tar.gz"), std::string(tar.bytes().begin(), tar.bytes().end()));
    ASSERT_TRUE(Archive::ExtractTarGz(path("bundle.tar.gz"), out(), "cfg"));
    EXPECT_EQ(FileIO::ReadAllText(out() + "/cfg/config.json"), "{}");
}

}  // namespace
}  // namespace korvel::test
