/*
 * Carries one file's replacement through Open, Write and Commit, with fd_ and temp_ as the shared
 * state: fd_ is -1 unless a temporary file is open for writing, and temp_ is empty when there is
 * no name left to unlink. A failed write, flush, close or rename ends in Discard, so after such an
 * error Open must be called again before more data is accepted.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/storage/FileIO.h"

namespace engine {

namespace {

// A bare name such as "a.txt" has an empty parent, which becomes "." so that mkostemp and the
// folder flush use the current folder.
std::string folderOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// The new name is an entry in the folder, so flushing the file alone would not make the rename
// durable. Failure is ignored because the file is already in place.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

Status AtomicFile::Open() {
    Discard();
    const std::filesystem::path target(path_);
    if (target.filename().empty()) return Status::Fail("not a file path: " + path_);
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp-XXXXXX";
    // For "dir/a.txt" this gives "dir/.a.txt.tmp-XXXXXX". mkostemp overwrites the X's in place, so
    // afterwards pattern holds the real name.
    std::string pattern = (std::filesystem::path(folderOf(path_)) / name).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return Status::FromErrno("cannot create a temporary file for " + path_, err);
    }
    fd_ = fd;
    temp_ = pattern;
    // A replaced file keeps its permissions.
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
    return Status::Success();
}

Status AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return Status::Fail("write to " + path_ + " that is not open");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, since the close and unlink in Discard can change errno.
            const int err = errno;
            Discard();
            return Status::FromErrno("cannot write " + path_, err);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return Status::Success();
}

Status AtomicFile::Commit(bool replace) {
    if (fd_ < 0) return Status::Fail("commit of " + path_ + " that is not open");
    if (::fsync(fd_) != 0) {
        const int err = errno;
        Discard();
        return Status::FromErrno("cannot flush " + path_, err);
    }
    // fd_ is cleared before the close, so that Discard cannot close the same descriptor number
    // twice when close reports an error.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        const int err = errno;
        Discard();
        return Status::FromErrno("cannot close " + path_, err);
    }
    if (FileIO::failBeforeRenameForTests.load()) {
        Discard();
        return Status::Fail("write of " + path_ + " interrupted before the rename");
    }
    // link() never replaces an existing name, so the no-replace form is atomic too.
    const int placed = replace ? std::rename(temp_.c_str(), path_.c_str()) : ::link(temp_.c_str(), path_.c_str());
    if (placed != 0) {
        const int err = errno;
        Discard();
        return Status::FromErrno((replace ? "cannot replace " : "cannot create ") + path_, err);
    }
    if (!replace) ::unlink(temp_.c_str());
    // With temp_ empty, the destructor has nothing to unlink.
    temp_.clear();
    syncFolder(folderOf(path_));
    return Status::Success();
}

}  // namespace engine
