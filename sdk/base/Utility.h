#pragma once
// The SDK's file helpers. Ordinary file failures come back as false, "" or nullopt; the rename and the gzip and
// tar extraction raise QZException. Whole-file writes are atomic, and archives whose entries would leave the
// target folder are refused.

#include <any>
#include <atomic>
#include <exception>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "sdk/base/CrashlyticsUtils.h"

namespace QZ {

class Utility {
public:
    /// The pieces of `text` between every `separator`, empty ones included ("a,,b" gives "a", "", "b").
    static std::vector<std::string> Split(const std::string& text, char separator);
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
    /// The same from a stream read to its end: gzip data for ExtractTarGz, a tar archive for ExtractTar.
    static void ExtractTarGz(std::istream& stream, const std::string& outputDir, const std::string& extractFolder);
    static void ExtractTar(std::istream& stream, const std::string& outputDir, const std::string& extractFolder);

    /// The telemetry recorder's counting, installed by the recorder: counts one row when a recorder exists.
    using StatsCounter = void (*)(const std::string& counter, int count, const std::string& kingdom,
                                  const std::string& phylum, const std::string& classs, const std::string& family,
                                  const std::string& genus);
    static void InstallStatsCounter(StatsCounter counter) { statsCounter.store(counter); }
    /// One counter row without immediate dispatch when the recorder exists; otherwise nothing.
    static void sendStats(const std::string& counter, int count, const std::string& kingdom, const std::string& phylum,
                          const std::string& classs, const std::string& family, const std::string& genus);
    /// A failed backend call: the exception's text as a breadcrumb of `errorAction`, then an ErrorResponse with
    /// that text handed to `sendDataToObservable`. Never throws.
    static void HandleOrbekException(const std::exception& exception,
                                     const std::function<void(const std::any&)>& sendDataToObservable,
                                     Crashlytics_Action errorAction);

    /// Debug breadcrumb hooks; they do nothing.
    static void AddDebugCrashlyticsLog(const std::string&) {}
    static void AddDebugCrashlyticsLogException(const std::exception&) {}

private:
    static inline std::atomic<StatsCounter> statsCounter{nullptr};
};

}  // namespace QZ
