#pragma once
// A file written under a temporary name in its target's folder and renamed over the target on Commit, so readers
// see either the old content or the whole new one. Dropped without Commit, the temporary file is removed.

#include <cstddef>
#include <string>

#include "engine/storage/Result.h"

namespace engine {

class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    Status Open();
    Status Write(const void* data, std::size_t size);
    /// Flushes to disk and renames into place; with `replace` false it fails when the target exists.
    Status Commit(bool replace = true);

private:
    void Discard();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
};

}  // namespace engine
