#pragma once
// Whole-file reads and writes and the other file primitives. Every write of a whole file is atomic: the data goes
// to a temporary file in the same folder, is flushed to disk and then renamed over the target, so a failed or
// interrupted write leaves the old file as it was. Nothing here throws; failures come back as values.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"

namespace engine {

class FileIO {
public:
    using Bytes = std::vector<std::uint8_t>;
    /// Gets each chunk in order; returning false stops the reading early.
    using ChunkReader = std::function<bool(std::span<const std::uint8_t>)>;

    /// Whether a regular file is at `path`.
    static bool Exists(const std::string& path);
    static bool DirExists(const std::string& path);

    /// The whole file as UTF-8 text (a leading byte-order mark dropped); nullopt when it cannot be read.
    static std::optional<std::string> ReadAllText(const std::string& path);
    static std::optional<Bytes> ReadAllBytes(const std::string& path);
    /// Reads the file in chunks of `chunkSize` bytes; every chunk but the last is full.
    static Status ReadChunks(const std::string& path, std::size_t chunkSize, const ChunkReader& reader);

    /// Creates or replaces the whole file, atomically; a file that already holds these bytes is not rewritten.
    static Status WriteAllText(const std::string& path, std::string_view text);
    static Status WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    /// Adds text at the end of the file, creating it when missing.
    static Status AppendText(const std::string& path, std::string_view text);

    /// Creates the folder and any missing parents; succeeds when it already exists.
    static Status CreateDirectory(const std::string& path);
    /// Deletes a file; succeeds when there is nothing to delete.
    static Status Delete(const std::string& path);
    /// The paths of the regular files directly in `folder`, sorted by name; nullopt when it is not a folder.
    static std::optional<std::vector<std::string>> ListFiles(const std::string& folder);
    /// Renames or moves a file, across file systems too; fails when `to` already exists.
    static Status Move(const std::string& from, const std::string& to);

    /// Test seam: when set, whole-file writes fail after the temporary file is written and before the rename.
    static inline std::atomic<bool> failBeforeRenameForTests{false};
};

}  // namespace engine
