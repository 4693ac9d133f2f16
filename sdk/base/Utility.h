#pragma once
// The SDK's file helpers. Ordinary file failures come back as false, "" or nullopt; the rename and the gzip and
// tar extraction raise QZException. Whole-file writes are atomic, and archives whose entries would leave the
// target folder are refused.

#include <optional>
#include <string>
#include <vector>

namespace QZ {

class Utility {
public:
    static bool FileExists(const std::string& path);
    static bool DirExists(const std::string& path);
    /// The whole text; "" when the file is missing or unreadable.
    static std::string ReadFromFile(const std::string& path);
    /// True when the file exists; otherwise writes a file of one line feed.
    static bool CreateFile(const std::string& path);
    /// Replaces the whole content.
    static bool WriteToFile(const std::string& path, const std::string& data);
    /// Adds data at the end; a missing file gets exactly data.
    static bool AppendDataToFile(const std::string& path, const std::string& data);
    /// True when the file is gone afterwards.
    static bool DeleteFile(const std::string& path);
    static bool CreateDir(const std::string& path);
    /// The paths of the files directly in the folder; nullopt when it is not a folder.
    static std::optional<std::vector<std::string>> GetAllFiles(const std::string& path);
    /// Moves the file when it exists; a failing move throws.
    static void RenameFile(const std::string& oldFileName, const std::string& newFileName);
    /// Gunzips `path` into extractPath, named by the source name up to its first "-"; the written path, or ""
    /// when that file already exists.
    static std::string UncompressFile(const std::string& path, const std::string& extractPath);
    /// Extracts the archive into outputDir/extractFolder, its top folder replaced by extractFolder.
    static void ExtractTarGz(const std::string& filename, const std::string& outputDir,
                             const std::string& extractFolder);
    static void ExtractTar(const std::string& filename, const std::string& outputDir, const std::string& extractFolder);

    /// Debug breadcrumb hooks; they do nothing.
    static void AddDebugCrashlyticsLog(const std::string&) {}
    static void AddDebugCrashlyticsLogException(const std::exception&) {}
};

}  // namespace QZ
