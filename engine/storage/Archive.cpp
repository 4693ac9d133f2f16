/*
 * Unpacks gzip and tar data from files or streams. A source pushes chunks into inflateFrom, which
 * passes the inflated bytes to an output: a file for Gunzip, memory for the tar.gz calls. Tar
 * extraction works on the whole archive in memory and in two passes: readEntries checks the
 * headers and lists what to extract, then ExtractTarData creates the folders and files from that
 * list. Failures travel back as a Status, and the first one ends the work.
 */
#include "engine/storage/Archive.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlock = 512;

using Output = std::function<Status(const std::uint8_t*, std::size_t)>;

using Chunks = std::function<bool(std::span<const std::uint8_t>)>;
// Hands the input to the reader chunk by chunk, until it ends or the reader returns false.
using Source = std::function<Status(const Chunks&)>;

constexpr std::size_t kChunk = 1 << 16;

Source fileSource(const std::string& path) {
    return [path](const Chunks& chunks) { return FileIO::ReadChunks(path, kChunk, chunks); };
}

Source streamSource(std::istream& stream) {
    // The stream is held by reference and must outlive the returned source.
    return [&stream](const Chunks& chunks) {
        if (!stream) return Status::Fail("cannot read the archive stream");
        std::vector<std::uint8_t> buffer(kChunk);
        while (stream) {
            stream.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
            const auto got = static_cast<std::size_t>(stream.gcount());
            // A short last read sets the fail and end flags but still delivers bytes, so only
            // bad() counts as a read error.
            if (stream.bad()) return Status::Fail("cannot read the archive stream");
            // A reader that refuses a chunk ends the reading with success; the reader has to keep
            // its own reason, as inflateFrom does in `failure`.
            if (got > 0 && !chunks(std::span<const std::uint8_t>(buffer.data(), got))) break;
        }
        return Status::Success();
    };
}

// Inflates every gzip member of the input in turn into `out`. Data that is not gzip, or ends early, fails.
Status inflateFrom(const std::string& what, const Source& source, const Output& out) {
    z_stream zs{};
    // 15 is the largest window and the added 16 makes zlib accept only gzip framing, so raw
    // deflate or zlib data is refused.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return Status::Fail("cannot start inflating " + what);
    std::vector<std::uint8_t> buffer(kChunk);
    Status failure = Status::Success();
    bool ended = false;  // the current member is complete
    bool anyInput = false;
    Status read = source([&](std::span<const std::uint8_t> chunk) {
        anyInput = true;
        zs.next_in = const_cast<Bytef*>(chunk.data());
        zs.avail_in = static_cast<uInt>(chunk.size());
        while (zs.avail_in > 0) {
            if (ended) {
                // The reset waits until more bytes are there, so input that stops exactly at the
                // end of a member keeps `ended` true and passes the final check.
                inflateReset(&zs);  // another member follows
                ended = false;
            }
            zs.next_out = buffer.data();
            zs.avail_out = static_cast<uInt>(buffer.size());
            const int rc = inflate(&zs, Z_NO_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible in this call; it does not mean
            // bad data.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                failure = Status::Fail("corrupt gzip data in " + what + (zs.msg ? std::string(": ") + zs.msg : ""));
                return false;
            }
            if (Status r = out(buffer.data(), buffer.size() - zs.avail_out); !r) {
                failure = r;
                return false;
            }
            if (rc == Z_STREAM_END) ended = true;
        }
        return true;
    });
    // Output still held back by zlib once the input is used up.
    while (read && failure && anyInput && !ended) {
        zs.next_out = buffer.data();
        zs.avail_out = static_cast<uInt>(buffer.size());
        const int rc = inflate(&zs, Z_FINISH);
        const std::size_t produced = buffer.size() - zs.avail_out;
        if (produced > 0) failure = out(buffer.data(), produced);
        if (rc == Z_STREAM_END) ended = true;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
        if (produced == 0) break;
    }
    inflateEnd(&zs);
    // A read error comes first, then the failure kept by the chunk reader; only when neither
    // happened does a missing end mean truncated input. Empty input counts as truncated too.
    if (!read) return read;
    if (!failure) return failure;
    if (!anyInput || !ended) return Status::Fail("truncated gzip data in " + what);
    return Status::Success();
}

Status inflateToMemory(const std::string& what, const Source& source, std::vector<std::uint8_t>& data) {
    return inflateFrom(what, source, [&](const std::uint8_t* p, std::size_t n) {
        data.insert(data.end(), p, p + n);
        return Status::Success();
    });
}

// Holds a position in the archive's bytes instead of a copy of them, so the archive buffer must
// stay alive until extraction is over.
struct TarEntry {
    std::string relative;  // below the extract folder; empty for the folder itself
    bool folder = false;
    std::size_t offset = 0;
    std::size_t size = 0;
};

std::string field(const std::uint8_t* header, std::size_t at, std::size_t length) {
    const char* begin = reinterpret_cast<const char*>(header + at);
    // A name may fill its field with no closing zero, so the length is bounded by the field's
    // width.
    return std::string(begin, strnlen(begin, length));
}

// Reads a number field after trimming blanks: "00000001750 " gives 1000. Empty text or a character
// other than 0 to 7 gives nullopt. The fields read here are at most 12 characters wide, so the
// value stays far below 64 bits.
std::optional<std::uint64_t> octal(const std::uint8_t* header, std::size_t at, std::size_t length) {
    std::string text = field(header, at, length);
    const auto notSpace = [](char c) { return c != ' ' && c != '\t'; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    if (text.empty() || text.size() > 22) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '7') return std::nullopt;
        value = value * 8 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

bool checksumMatches(const std::uint8_t* header) {
    const auto stored = octal(header, 148, 8);
    if (!stored) return false;
    std::uint64_t sum = 0;
    // The checksum's own eight bytes are summed as spaces, because the sum is made before it is
    // written into the header.
    for (std::size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : header[i];
    return sum == *stored;
}

// The value of "path" in a pax extended header, when it has one.
std::optional<std::string> paxPath(std::string_view records) {
    while (!records.empty()) {
        const auto space = records.find(' ');
        if (space == std::string_view::npos) break;
        std::size_t length = 0;
        for (char c : records.substr(0, space)) {
            if (c < '0' || c > '9') return std::nullopt;
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        // The length covers the whole record, its own digits included. One that ends at or before
        // the space would make the subtraction below wrap around, and a zero length would never
        // advance the loop.
        if (length <= space + 1 || length > records.size()) return std::nullopt;
        // For "14 path=dir/a\n" the space is at 2, so 10 characters from position 3 are taken,
        // "path=dir/a", and the path is "dir/a".
        std::string_view record = records.substr(space + 1, length - space - 2);  // without the final "\n"
        if (record.starts_with("path=")) return std::string(record.substr(5));
        records.remove_prefix(length);
    }
    return std::nullopt;
}

// Maps an entry name onto the extract folder; nullopt when the name could leave it.
std::optional<std::string> relativePath(std::string name) {
    if (name.starts_with("./")) name.erase(0, 2);
    if (name.starts_with("/")) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // With <= a trailing slash yields a last empty piece, so "top/" counts as two pieces and its
    // first one is dropped as the top folder.
    while (start <= name.size()) {
        const auto slash = std::min(name.find('/', start), name.size());
        pieces.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    if (std::find(pieces.begin(), pieces.end(), "..") != pieces.end()) return std::nullopt;
    // The first piece is the archive's top folder, unless the name has a single piece.
    std::string relative;
    for (std::size_t i = pieces.size() == 1 ? 0 : 1; i < pieces.size(); ++i) {
        // Empty and "." pieces add nothing, so "top//./a" comes out as "a".
        if (pieces[i].empty() || pieces[i] == ".") continue;
        if (!relative.empty()) relative += '/';
        relative += pieces[i];
    }
    return relative;
}

Status readEntries(std::span<const std::uint8_t> data, std::vector<TarEntry>& entries) {
    std::optional<std::string> longName;
    std::size_t pos = 0;
    while (pos + kBlock <= data.size()) {
        const std::uint8_t* header = data.data() + pos;
        std::string name = field(header, 0, 100);
        if (name.empty()) return Status::Success();  // the closing zero block
        const std::string at = " (entry at byte " + std::to_string(pos) + ")";
        if (!checksumMatches(header)) return Status::Fail("corrupt tar header" + at);
        const auto size = octal(header, 124, 12);
        if (!size) return Status::Fail("unreadable tar entry size" + at);
        // The limit also keeps the additions below far from overflowing.
        if (*size > static_cast<std::uint64_t>(INT_MAX)) return Status::Fail("tar entry too large" + at);
        const std::size_t offset = pos + kBlock;
        if (offset + *size > data.size()) return Status::Fail("truncated tar archive" + at);
        // Content is padded to whole blocks: 700 bytes take 1024. Moving on before the type is
        // looked at lets every `continue` below land on the next header. The position may pass the
        // end of the data when the last padding is missing.
        pos = offset + (*size + kBlock - 1) / kBlock * kBlock;

        const char type = static_cast<char>(header[156]);
        const std::string_view content(reinterpret_cast<const char*>(data.data() + offset), *size);
        // The content of this entry is the full name of the next one, used when a name does not
        // fit the 100-byte field.
        if (type == 'L') {
            longName = std::string(content.substr(0, content.find('\0')));
            continue;
        }
        if (type == 'x') {
            // Extended headers without a path leave an earlier long name in place.
            if (auto path = paxPath(content)) longName = std::move(path);
            continue;
        }
        if (type == 'g') continue;
        if (longName) {
            // Taking the name out limits it to one entry, even when that entry is then skipped for
            // its type.
            name = *std::exchange(longName, std::nullopt);
        } else if (field(header, 257, 5) == "ustar") {
            // The ustar format splits longer names: prefix "top/dir" and name "a.txt" make
            // "top/dir/a.txt".
            if (const std::string prefix = field(header, 345, 155); !prefix.empty()) name = prefix + "/" + name;
        }
        const auto relative = relativePath(name);
        if (!relative) return Status::Fail("tar entry escapes the target folder: " + name);
        // Some archives mark a folder only by the slash at the end of its name.
        const bool folder = type == '5' || name.ends_with("/");
        // '0' and a zero byte both stand for a plain file, and '7' is read as one; links and
        // devices end up in the warning.
        if (!folder && type != '0' && type != '\0' && type != '7') {
            Debug::LogWarning("tar entry " + name + " skipped: only files and folders are extracted");
            continue;
        }
        // A file such as "top/." maps to the extract folder itself and has no name to be written
        // under.
        if (!folder && relative->empty()) continue;
        entries.push_back({*relative, folder, offset, static_cast<std::size_t>(*size)});
    }
    // Without its closing block the archive may end after a whole entry, but not inside a header.
    const auto rest = data.subspan(std::min(pos, data.size()));
    // Fewer than 512 bytes can be left here. Zeros are taken as padding, while anything else is
    // the start of a header that was cut off.
    if (std::any_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b != 0; }))
        return Status::Fail("truncated tar header (entry at byte " + std::to_string(pos) + ")");
    return Status::Success();
}

}  // namespace

Status Archive::Gunzip(const std::string& source, const std::string& target) {
    AtomicFile file(target);
    if (Status r = file.Open(); !r) return r;
    const Output write = [&](const std::uint8_t* p, std::size_t n) { return file.Write(p, n); };
    // Commit is reached only after the whole input has inflated and its end was seen, so truncated
    // data is not committed.
    if (Status r = inflateFrom(source, fileSource(source), write); !r) return r;
    return file.Commit();
}

Status Archive::ExtractTar(const std::string& tarPath, const std::string& outputDir, const std::string& extractFolder) {
    const auto data = FileIO::ReadAllBytes(tarPath);
    if (!data) return Status::Fail("cannot read " + tarPath);
    return ExtractTarData(*data, outputDir, extractFolder);
}

Status Archive::ExtractTarGz(const std::string& tarGzPath, const std::string& outputDir,
                             const std::string& extractFolder) {
    std::vector<std::uint8_t> data;
    if (Status r = inflateToMemory(tarGzPath, fileSource(tarGzPath), data); !r) return r;
    return ExtractTarData(data, outputDir, extractFolder);
}

Status Archive::ExtractTar(std::istream& stream, const std::string& outputDir, const std::string& extractFolder) {
    std::vector<std::uint8_t> data;
    // The source is built and run in one expression; the reader always returns true, so the stream
    // is read to its end.
    Status r = streamSource(stream)([&](std::span<const std::uint8_t> chunk) {
        data.insert(data.end(), chunk.begin(), chunk.end());
        return true;
    });
    if (!r) return r;
    return ExtractTarData(data, outputDir, extractFolder);
}

Status Archive::ExtractTarGz(std::istream& stream, const std::string& outputDir, const std::string& extractFolder) {
    std::vector<std::uint8_t> data;
    if (Status r = inflateToMemory("the archive stream", streamSource(stream), data); !r) return r;
    return ExtractTarData(data, outputDir, extractFolder);
}

Status Archive::ExtractTarData(std::span<const std::uint8_t> archive, const std::string& outputDir,
                               const std::string& extractFolder) {
    std::vector<TarEntry> entries;
    // The whole archive is checked before the disk is touched, so a corrupt header or a refused
    // name leaves nothing half extracted.
    if (Status r = readEntries(archive, entries); !r) return r;
    const fs::path base = fs::path(outputDir) / extractFolder;
    // Made up front, so an archive without entries still leaves the folder behind.
    if (Status r = FileIO::CreateDirectory(base.string()); !r) return r;
    for (const TarEntry& entry : entries) {
        const fs::path target = entry.relative.empty() ? base : base / entry.relative;
        if (entry.folder) {
            if (Status r = FileIO::CreateDirectory(target.string()); !r) return r;
            continue;
        }
        // An archive may list a file without its folder or ahead of it, so the parent is created
        // for each file.
        if (Status r = FileIO::CreateDirectory(target.parent_path().string()); !r) return r;
        // A failure here returns at once and leaves the files written so far in place.
        if (Status r = FileIO::WriteAllBytes(target.string(), archive.subspan(entry.offset, entry.size)); !r) return r;
    }
    return Status::Success();
}

}  // namespace engine
