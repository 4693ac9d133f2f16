/*
 * Implements the file primitives on POSIX calls, with two shared paths for whole files. Reads go
 * through ReadChunks, which hands a caller's function one filled buffer at a time; whole-file
 * writes go through writeWhole, which compares the present content first and then runs
 * AtomicFile's Open, Write and Commit. Move renames where the kernel can and otherwise copies
 * through both of these paths. Calls cut short by a signal are repeated in the read and append
 * loops, and errno is copied before any further call can change it.
 */
#include "engine/storage/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/storage/AtomicFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Whether the regular file at `path` holds exactly these bytes.
bool holds(const std::string& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Comparing sizes first settles most differences without reading. With size 0 the loop is
    // skipped, so an empty regular file matches empty data.
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) == size;
    const auto* expected = static_cast<const char*>(data);
    char buffer[1 << 14];
    for (std::size_t at = 0; same && at < size;) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, size - at));
        if (n < 0 && errno == EINTR) continue;
        // An n of 0 means the file ended before the expected bytes did, for instance because it
        // was shortened after fstat; that counts as different.
        same = n > 0 && std::equal(buffer, buffer + n, expected + at);
        at += n > 0 ? std::size_t(n) : 0;
    }
    ::close(fd);
    return same;
}

// A file that already holds the bytes is left as it is: rewriting it would only wait for the disk's flush.
Status writeWhole(const std::string& path, const void* data, std::size_t size) {
    if (holds(path, data, size)) return Status::Success();
    AtomicFile file(path);
    if (Status r = file.Open(); !r) return r;
    if (Status r = file.Write(data, size); !r) return r;
    return file.Commit();
}

// Copies `from` to `to` for a move between file systems; the target appears whole or not at all, and an existing
// target is never replaced.
Status copyWithoutReplacing(const std::string& from, const std::string& to) {
    AtomicFile target(to);
    if (Status r = target.Open(); !r) return r;
    // The write's outcome is kept apart because ReadChunks reports success when its reader stops
    // it early. Without this a full disk would look like a finished copy.
    Status write = Status::Success();
    Status read = FileIO::ReadChunks(from, 1 << 16, [&](std::span<const std::uint8_t> chunk) {
        write = target.Write(chunk.data(), chunk.size());
        return static_cast<bool>(write);
    });
    if (!read) return read;
    if (!write) return write;
    if (Status r = target.Commit(false); !r) return r;
    // The source goes only after the target is committed, so an earlier failure leaves it
    // untouched. If this unlink fails, both files exist and the move reports failure.
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        return Status::FromErrno("moved, but cannot remove " + from, err);
    }
    return Status::Success();
}

}  // namespace

bool FileIO::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileIO::DirExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<std::string> FileIO::ReadAllText(const std::string& path) {
    std::string text;
    Status r = ReadChunks(path, 1 << 16, [&](std::span<const std::uint8_t> chunk) {
        text.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        return true;
    });
    if (!r) return std::nullopt;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

std::optional<FileIO::Bytes> FileIO::ReadAllBytes(const std::string& path) {
    Bytes bytes;
    Status r = ReadChunks(path, 1 << 16, [&](std::span<const std::uint8_t> chunk) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return true;
    });
    if (!r) return std::nullopt;
    return bytes;
}

// An error can come after some chunks were already delivered, so a caller must drop what it
// gathered when the result is a failure, as ReadAllText and ReadAllBytes do by returning nullopt.
Status FileIO::ReadChunks(const std::string& path, std::size_t chunkSize, const ChunkReader& reader) {
    if (chunkSize == 0) return Status::Fail("chunk size of 0 for " + path);
    // Opening a folder read-only succeeds on Linux and only the read fails, so the check here
    // gives a clearer message.
    if (DirExists(path)) return Status::Fail("cannot read " + path + ": it is a folder");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return Status::FromErrno("cannot open " + path, err);
    }
    std::vector<std::uint8_t> buffer(chunkSize);
    Status result = Status::Success();
    bool more = true;
    while (more) {
        std::size_t filled = 0;
        // A single read may return less than asked, so this loop tops the buffer up. With
        // chunkSize 4, a 10-byte file arrives as 4, 4 and 2 bytes; an 8-byte file gives 4 and 4,
        // and the third pass ends with filled at 0 and no call to the reader.
        while (filled < chunkSize) {
            const ssize_t n = ::read(fd, buffer.data() + filled, chunkSize - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int err = errno;
                result = Status::FromErrno("cannot read " + path, err);
                more = false;
                break;
            }
            if (n == 0) {
                more = false;
                break;
            }
            filled += static_cast<std::size_t>(n);
        }
        if (!result) break;
        if (filled > 0 && !reader(std::span<const std::uint8_t>(buffer.data(), filled))) break;
    }
    ::close(fd);
    return result;
}

Status FileIO::WriteAllText(const std::string& path, std::string_view text) {
    return writeWhole(path, text.data(), text.size());
}

Status FileIO::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    return writeWhole(path, bytes.data(), bytes.size());
}

Status FileIO::AppendText(const std::string& path, std::string_view text) {
    // O_APPEND makes the kernel place each write at the current end of the file. Unlike the
    // whole-file writes this changes the file directly, so a failure midway leaves the part
    // already written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        return Status::FromErrno("cannot open " + path, err);
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return Status::FromErrno("cannot append to " + path, err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        return Status::FromErrno("cannot append to " + path, err);
    }
    return Status::Success();
}

Status FileIO::CreateDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Success is judged by whether the folder is there, not by ec, so a folder that something else
    // created in the meantime also counts.
    if (DirExists(path)) return Status::Success();
    return Status::Fail("cannot create the folder " + path + (ec ? ": " + ec.message() : ""));
}

Status FileIO::Delete(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return Status::Success();
    const int err = errno;
    if (err == ENOENT) return Status::Success();
    return Status::FromErrno("cannot delete " + path, err);
}

std::optional<std::vector<std::string>> FileIO::ListFiles(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : it) {
        // An entry whose type cannot be read is left out instead of failing the whole listing.
        std::error_code typeError;
        if (entry.is_regular_file(typeError)) files.push_back((fs::path(folder) / entry.path().filename()).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

Status FileIO::Move(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Status::Success();
    const int err = errno;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link at the target also counts as taken.
    // err was copied above because this lookup may change errno.
    const bool taken = fs::exists(fs::symlink_status(to, ec));
    // EEXIST is the kernel's own answer. The other three codes say only that this kind of rename
    // was impossible, so the separate lookup decides whether the target was the obstacle.
    if (err == EEXIST || ((err == EXDEV || err == EINVAL || err == ENOSYS) && taken))
        return Status::Fail("cannot move " + from + ": " + to + " already exists");
    // Only regular files are copied across file systems; a folder falls through to the final error
    // with EXDEV.
    if (err == EXDEV && Exists(from)) return copyWithoutReplacing(from, to);
    if (err == EINVAL || err == ENOSYS) {
        // A file system without no-replace renames: checked above, now rename.
        if (std::rename(from.c_str(), to.c_str()) == 0) return Status::Success();
        const int renameError = errno;
        return Status::FromErrno("cannot move " + from + " to " + to, renameError);
    }
    return Status::FromErrno("cannot move " + from + " to " + to, err);
}

}  // namespace engine
