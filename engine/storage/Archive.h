#pragma once
// Gzip and tar extraction for downloaded bundles. An archive entry is written only when the whole archive reads
// well, and an entry whose name would leave the target folder (".." or an absolute path) rejects the archive.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

#include "engine/storage/Result.h"

namespace engine {

class Archive {
public:
    /// Inflates the gzip file `source` into `target` (created or replaced atomically).
    static Status Gunzip(const std::string& source, const std::string& target);

    /// Extracts a tar archive into outputDir/extractFolder: the archive's top folder is replaced by extractFolder,
    /// and an entry named by a single piece goes directly into it. Existing files of the same name are replaced.
    static Status ExtractTar(const std::string& tarPath, const std::string& outputDir,
                             const std::string& extractFolder);
    static Status ExtractTarGz(const std::string& tarGzPath, const std::string& outputDir,
                               const std::string& extractFolder);
    /// The same from a stream, read to its end; a stream that fails to read fails the extraction.
    static Status ExtractTar(std::istream& stream, const std::string& outputDir, const std::string& extractFolder);
    static Status ExtractTarGz(std::istream& stream, const std::string& outputDir, const std::string& extractFolder);
    static Status ExtractTarData(std::span<const std::uint8_t> archive, const std::string& outputDir,
                                 const std::string& extractFolder);
};

}  // namespace engine
