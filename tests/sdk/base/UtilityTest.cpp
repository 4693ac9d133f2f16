/*
 * Exercises the helpers for files, folders and archives on real files in a temporary folder, and
 * the handler for backend failures against the shared crash reporter. Tar, WriteGzip and Gzip
 * build the archives, so a test can cut one at an exact byte or give an entry a path that leaves
 * the target. Extraction is then tried from a path and from a stream: a good tree lands under the
 * new top folder, and a refused one throws QZException without leaving the checked files behind.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <any>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/FileIO.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/ErrorResponse.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/Utility.h"
#include "tests/sdk/base/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FileIO;
using QZ::Utility;

// A name that ends in a slash stands for a folder and should have no data.
struct TarEntry {
    std::string name;
    std::string data;
};

// A ustar archive of the entries, closed by two zero blocks unless `closed` is false.
std::string Tar(const std::vector<TarEntry>& entries, bool closed = true) {
    std::string out;
    for (const auto& e : entries) {
        std::string header(512, '\0');
        // The header starts as zeros, so a name shorter than its 100-byte field is already
        // terminated. Each replace puts in as many bytes as it takes out, which keeps the header
        // at 512.
        header.replace(0, e.name.size(), e.name);
        char size[12];
        // The size is written as eleven octal digits: 600 bytes become 00000001130. The twelfth
        // byte of the field stays zero as its end.
        std::snprintf(size, sizeof size, "%011o", static_cast<unsigned>(e.data.size()));
        header.replace(124, 11, size, 11);
        header[156] = e.name.ends_with("/") ? '5' : '0';
        header.replace(257, 5, "ustar");
        // The checksum is defined over the header with its own field read as eight spaces, so the
        // blanks go in before the sum, and the other fields must be complete by then.
        header.replace(148, 8, 8, ' ');
        unsigned sum = 0;
        // The bytes are added as unsigned, since a signed char above 127 would lower the sum.
        for (unsigned char ch : header) sum += ch;
        char checksum[8];
        std::snprintf(checksum, sizeof checksum, "%06o", sum);
        // Six octal digits and a zero byte fill seven places; the eighth keeps its space from
        // above.
        header.replace(148, 7, checksum, 7);
        // Data is padded to whole blocks, so 600 bytes get 424 zeros. The outer remainder turns a
        // padding of 512 into none when the size is already a multiple, or zero.
        out += header + e.data + std::string((512 - e.data.size() % 512) % 512, '\0');
    }
    if (closed) out += std::string(1024, '\0');
    return out;
}

void WriteGzip(const std::string& path, const std::string& data) {
    gzFile file = gzopen(path.c_str(), "wb");
    // This ends only the helper, not the calling test, which runs on but is marked as failed.
    ASSERT_NE(file, nullptr);
    gzwrite(file, data.data(), static_cast<unsigned>(data.size()));
    gzclose(file);
}

// The data as one gzip member, in memory.
std::string Gzip(const std::string& data) {
    z_stream zs{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own
    // format.
    EXPECT_EQ(deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest possible result, so a single call with Z_FINISH can reach the
    // end of the stream; the string is then cut to the bytes really produced.
    std::string out(deflateBound(&zs, data.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

class UtilityTest : public ::testing::Test {
protected:
    void SetUp() override { QZLogger::Init(0); }
    void TearDown() override { QZLogger::ResetForTests(); }
    std::string Path(const std::string& name) const { return dir.str() + "/" + name; }
    korvel::test::TempDir dir;
};

TEST_F(UtilityTest, TextFilesReportFailuresAsValues) {
    korvel::test::LogCapture log;
    // A missing file gives an empty text and an info line, not an exception, so the text alone
    // does not tell it from an empty file.
    EXPECT_EQ(Utility::ReadFromFile(Path("none")), "");
    EXPECT_TRUE(log.Contains("[INFO]: [QZSDK/Utility]: File doesnot exist"));
    // A created file is not empty; it holds one newline.
    EXPECT_TRUE(Utility::CreateFile(Path("new")));
    EXPECT_EQ(Utility::ReadFromFile(Path("new")), "\n");
    // Appending creates a missing file and puts nothing between the pieces.
    EXPECT_TRUE(Utility::AppendDataToFile(Path("log"), "ab"));
    EXPECT_EQ(Utility::ReadFromFile(Path("log")), "ab");
    EXPECT_TRUE(Utility::AppendDataToFile(Path("log"), "cd"));
    EXPECT_EQ(Utility::ReadFromFile(Path("log")), "abcd");
    EXPECT_TRUE(Utility::WriteToFile(Path("log"), "x"));
    EXPECT_EQ(Utility::ReadFromFile(Path("log")), "x");
    // Writing does not create missing parent folders; it reports false.
    EXPECT_FALSE(Utility::WriteToFile(Path("no/such/folder/f"), "x"));
    // Cleared so that the next check sees this deletion alone: deleting what is not there succeeds
    // without a line in the log.
    log.lines.clear();
    EXPECT_TRUE(Utility::DeleteFile(Path("never")));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(Utility::DeleteFile(Path("log")));
    EXPECT_FALSE(Utility::FileExists(Path("log")));
}

TEST_F(UtilityTest, FoldersListingsAndRename) {
    EXPECT_TRUE(Utility::CreateDir(Path("a/b")));
    EXPECT_TRUE(Utility::DirExists(Path("a/b")));
    Utility::WriteToFile(Path("a/f1"), "1");
    Utility::WriteToFile(Path("a/b/f2"), "2");
    // The listing stays on one level and leaves out folders, so neither "b" nor the file in it
    // appears. A missing folder gives no list at all instead of an empty one.
    EXPECT_EQ(Utility::GetAllFiles(Path("a")), std::vector<std::string>{Path("a/f1")});
    EXPECT_FALSE(Utility::GetAllFiles(Path("missing")).has_value());
    // A missing source is ignored, but an existing target throws, so a rename does not overwrite.
    EXPECT_NO_THROW(Utility::RenameFile(Path("missing"), Path("x")));
    Utility::RenameFile(Path("a/f1"), Path("moved"));
    EXPECT_EQ(Utility::ReadFromFile(Path("moved")), "1");
    Utility::WriteToFile(Path("other"), "o");
    EXPECT_THROW(Utility::RenameFile(Path("other"), Path("moved")), QZ::QZException);
}

TEST_F(UtilityTest, UncompressFileNamesByTheSourceUpToAHyphenAndRunsOnce) {
    WriteGzip(Path("archive-2.gz"), "hello");
    WriteGzip(Path("plain.gz"), "whole");
    Utility::CreateDir(Path("out"));
    // The result's name stops at the hyphen, so "archive-2.gz" becomes "archive"; without a
    // hyphen, the whole name stays, ending included.
    const std::string first = Utility::UncompressFile(Path("archive-2.gz"), Path("out"));
    EXPECT_EQ(first, Path("out/archive"));
    EXPECT_EQ(Utility::ReadFromFile(first), "hello");
    // The result already exists, and the empty path tells the caller that nothing was unpacked
    // this time.
    EXPECT_EQ(Utility::UncompressFile(Path("archive-2.gz"), Path("out")), "");
    EXPECT_EQ(Utility::UncompressFile(Path("plain.gz"), Path("out") + "/"), Path("out/plain.gz"));
    // zlib's gzread passes data without a gzip header through unchanged, so an error is not a
    // matter of course here.
    Utility::WriteToFile(Path("bad-1.gz"), "not gzip at all");
    EXPECT_THROW(Utility::UncompressFile(Path("bad-1.gz"), Path("out")), QZ::QZException);
}

TEST_F(UtilityTest, TarTreesReplaceTheTopFolderAndEmptyEntriesKeepTheBoundary) {
    // "pack" is replaced by "x", and "top.txt", which has no folder, goes under "x" as well. The
    // empty entries have no data blocks, so the next header follows directly; the 600 bytes fill
    // two blocks, whose padding must be skipped to find "top.txt".
    const std::string tar = Tar({{"pack/a.txt", "A"},
                                 {"pack/sub/", ""},
                                 {"pack/empty", ""},
                                 {"pack/sub/b.txt", std::string(600, 'b')},
                                 {"top.txt", "T"}});
    FileIO::WriteAllText(Path("t.tar"), tar);
    WriteGzip(Path("t.tar.gz"), tar);
    for (const char* source : {"t.tar", "t.tar.gz"}) {
        SCOPED_TRACE(source);
        const std::string out = Path(std::string("out-") + source);
        if (std::string(source).ends_with(".gz"))
            Utility::ExtractTarGz(Path(source), out, "x");
        else
            Utility::ExtractTar(Path(source), out, "x");
        EXPECT_EQ(Utility::ReadFromFile(out + "/x/a.txt"), "A");
        EXPECT_TRUE(Utility::DirExists(out + "/x/sub"));
        EXPECT_TRUE(Utility::FileExists(out + "/x/empty"));
        EXPECT_EQ(Utility::ReadFromFile(out + "/x/empty"), "");
        EXPECT_EQ(Utility::ReadFromFile(out + "/x/sub/b.txt"), std::string(600, 'b'));
        EXPECT_EQ(Utility::ReadFromFile(out + "/x/top.txt"), "T");
    }
}

TEST_F(UtilityTest, HostileOrTruncatedArchivesAreRefused) {
    struct Case {
        const char* name;
        std::string tar;
    };
    // The first path climbs out of its top folder and the second starts at the root. The third
    // archive ends after 900 bytes, with 388 of the promised 2000 behind its header.
    for (const Case& c :
         {Case{"parent", Tar({{"pack/../../evil.txt", "E"}})}, Case{"absolute", Tar({{"/tmp/evil-absolute.txt", "E"}})},
          Case{"truncated", Tar({{"pack/a.txt", std::string(2000, 'a')}}).substr(0, 900)}}) {
        SCOPED_TRACE(c.name);
        FileIO::WriteAllText(Path("h.tar"), c.tar);
        EXPECT_THROW(Utility::ExtractTar(Path("h.tar"), Path("out/deep"), "x"), QZ::QZException);
        EXPECT_FALSE(Utility::FileExists(Path("evil.txt")));
        EXPECT_FALSE(Utility::FileExists(Path("out/evil.txt")));
    }
    EXPECT_FALSE(Utility::FileExists("/tmp/evil-absolute.txt"));
    EXPECT_THROW(Utility::ExtractTarGz(Path("missing.tgz"), Path("out"), "x"), QZ::QZException);
}

TEST_F(UtilityTest, StreamsExtractLikeFilesAndRefuseHostileOrDamagedData) {
    // A tree written by the system's tar, read through a file stream.
    for (const char* name : {"pack/a.txt", "pack/sub/b.txt"}) {
        ASSERT_TRUE(Utility::CreateDir(Path(std::filesystem::path(name).parent_path().string())));
        ASSERT_TRUE(FileIO::WriteAllText(Path(name), std::string("content of ") + name));
    }
    ASSERT_TRUE(FileIO::WriteAllText(Path("pack/empty"), ""));
    // With -C the stored names begin at "pack" and not with the path of the temporary folder.
    ASSERT_EQ(std::system(("tar -C '" + dir.str() + "' -czf '" + Path("pack.tgz") + "' pack").c_str()), 0);
    {
        std::ifstream stream(Path("pack.tgz"), std::ios::binary);
        Utility::ExtractTarGz(stream, Path("out"), "x");
    }
    EXPECT_EQ(Utility::ReadFromFile(Path("out/x/a.txt")), "content of pack/a.txt");
    EXPECT_EQ(Utility::ReadFromFile(Path("out/x/sub/b.txt")), "content of pack/sub/b.txt");
    EXPECT_TRUE(Utility::FileExists(Path("out/x/empty")));
    std::istringstream plain(Tar({{"pack/a.txt", "A"}, {"pack/sub/", ""}, {"pack/sub/b.txt", std::string(600, 'b')}}));
    Utility::ExtractTar(plain, Path("out"), "y");
    EXPECT_EQ(Utility::ReadFromFile(Path("out/y/a.txt")), "A");
    EXPECT_EQ(Utility::ReadFromFile(Path("out/y/sub/b.txt")), std::string(600, 'b'));

    // Each refused archive starts with a good entry, which must not be written either.
    const std::string good = Tar({{"pack/first.txt", "F"}}, false);
    const std::string whole = good + Tar({{"pack/last.txt", std::string(2000, 'l')}});
    const std::string zipped = Gzip(whole);
    struct Case {
        const char* name;
        std::string data;
        bool gzip;
    };
    int index = 0;
    // "first.txt" takes up bytes 0 to 1023, and the header of "last.txt" starts at 1024. A cut at
    // 1636 therefore leaves 100 bytes of its data, and one at 1324 leaves 300 bytes of its header.
    // Removing four bytes from the gzip takes half of the eight-byte trailer while the compressed
    // data is complete, and that must be refused too.
    for (const Case& c : {Case{"traversal", good + Tar({{"pack/../../evil.txt", "E"}}), false},
                          Case{"traversal, zipped", Gzip(good + Tar({{"pack/../../evil.txt", "E"}})), true},
                          Case{"cut inside an entry", whole.substr(0, 512 * 3 + 100), false},
                          Case{"cut inside a header", whole.substr(0, 512 * 2 + 300), false},
                          Case{"cut gzip", zipped.substr(0, zipped.size() / 2), true},
                          Case{"cut gzip trailer", zipped.substr(0, zipped.size() - 4), true},
                          Case{"not gzip", whole, true}, Case{"empty gzip", "", true}}) {
        SCOPED_TRACE(c.name);
        std::istringstream stream(c.data);
        // Each case gets its own folder, so one round's files cannot affect the next.
        const std::string out = Path("bad-" + std::to_string(index++));
        if (c.gzip)
            EXPECT_THROW(Utility::ExtractTarGz(stream, out, "x"), QZ::QZException);
        else
            EXPECT_THROW(Utility::ExtractTar(stream, out, "x"), QZ::QZException);
        // Writing entries to their place as they are read would leave this file, since the fault
        // comes after it in most of the archives.
        EXPECT_FALSE(Utility::FileExists(out + "/x/first.txt"));
        EXPECT_FALSE(Utility::FileExists(Path("evil.txt")));
        EXPECT_FALSE(Utility::FileExists(out + "/evil.txt"));
    }
    // A stream that cannot be read is an error, not an empty archive.
    std::ifstream missing(Path("missing.tar"), std::ios::binary);
    EXPECT_THROW(Utility::ExtractTar(missing, Path("bad"), "x"), QZ::QZException);
    EXPECT_FALSE(Utility::DirExists(Path("bad/x")));
}

// Runs without the fixture, so it configures the logger itself and resets both logger and reporter
// at its end.
TEST(UtilityFailures, ABackendFailureLeavesACategorisedBreadcrumbAndRaisesAnErrorResponse) {
    auto& reporter = platform::vendors::CrashReporterStandIn::Shared();
    struct Case {
        bool forwarding;
        QZ::Crashlytics_Action action;
        const char* breadcrumb;  // nullptr: none
    };
    for (const Case& c : {Case{true, QZ::Crashlytics_Action::Login, "Login_refused by the backend"},
                          Case{false, QZ::Crashlytics_Action::Login, nullptr},
                          Case{true, QZ::Crashlytics_Action::Friends, "Friends_refused by the backend"}}) {
        SCOPED_TRACE(c.breadcrumb ? c.breadcrumb : "forwarding off");
        reporter.Reset();
        QZLogger::InitCrashlytics(c.forwarding);
        std::vector<std::string> raised;
        // The listener gets an ErrorResponse wrapped in a std::any, with the exception's message
        // as its error. It is called even when forwarding is off; the switch affects only the
        // breadcrumb.
        Utility::HandleOrbekException(
            std::runtime_error("refused by the backend"),
            [&](const std::any& data) { raised.push_back(std::any_cast<QZ::ErrorResponse>(data).error); }, c.action);
        EXPECT_EQ(raised, std::vector<std::string>{"refused by the backend"});
        EXPECT_EQ(reporter.lines(), c.breadcrumb ? std::vector<std::string>{c.breadcrumb} : std::vector<std::string>{});
    }
    // The failure path itself never throws: neither a failing listener nor a missing one escapes.
    korvel::test::LogCapture log;
    // The logger needs a threshold for the line checked below: unconfigured, it would leave out
    // the module tag.
    QZLogger::Init(QZLogger::Level::Debug);
    EXPECT_NO_THROW(Utility::HandleOrbekException(
        std::runtime_error("x"), [](const std::any&) { throw std::runtime_error("listener failed"); },
        QZ::Crashlytics_Action::Login));
    EXPECT_TRUE(log.Contains("[ERROR]: [QZSDK/Utility]: listener failed"));
    EXPECT_NO_THROW(Utility::HandleOrbekException(std::runtime_error("x"), {}, QZ::Crashlytics_Action::Login));
    // Without a recorder, the short form of the telemetry call does nothing.
    EXPECT_NO_THROW(Utility::sendStats("preloader", 1, "guestlogin", "", "", "", ""));
    QZLogger::ResetForTests();
    reporter.Reset();
}

}  // namespace
