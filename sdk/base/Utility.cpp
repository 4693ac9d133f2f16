/*
 * Thin static helpers between the SDK and the engine's file, archive and logging services. Most
 * file calls go straight to FileIO and reduce its Status to a bool or an empty result, while the
 * move and the extractions turn a failed Status into a QZException carrying its message.
 * UncompressFile works out its own target name before it hands over to Archive. Apart from files,
 * the class forwards counter rows through an installed function pointer, the one piece of state
 * kept here, and turns backend exceptions into error responses.
 */
#include "sdk/base/Utility.h"

#include <filesystem>

#include "engine/storage/Archive.h"
#include "engine/storage/FileIO.h"
#include "sdk/base/ErrorResponse.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

using engine::FileIO;

bool Utility::FileExists(const std::string& path) {
    return FileIO::Exists(path);
}

bool Utility::DirExists(const std::string& path) {
    return FileIO::DirExists(path);
}

// An existing but empty file also gives "", so a caller that must tell it from a missing or
// unreadable one has to ask FileExists as well.
std::string Utility::ReadFromFile(const std::string& path) {
    if (!FileIO::Exists(path)) {
        QZLogger::info("Utility", "File doesnot exist");
        return "";
    }
    std::optional<std::string> text = FileIO::ReadAllText(path);
    // Still needed after the existence check: the file can vanish in between, or exist and be
    // unreadable.
    if (!text) {
        QZLogger::info("Utility", "error in reading from file");
        return "";
    }
    return *text;
}

bool Utility::CreateFile(const std::string& path) {
    // An existing file is left untouched, so this never truncates. A new one holds one byte, the
    // line feed, and is therefore not empty.
    if (FileIO::Exists(path)) return true;
    return FileIO::WriteAllText(path, "\n").Ok();
}

bool Utility::WriteToFile(const std::string& path, const std::string& data) {
    return FileIO::WriteAllText(path, data).Ok();
}

bool Utility::AppendDataToFile(const std::string& path, const std::string& data) {
    // CreateFile leaves a line feed that WriteToFile then replaces, so appending "ab" to a missing
    // file gives "ab" and not a blank line before it. When the creation fails, the write is not
    // tried.
    if (!FileIO::Exists(path)) return CreateFile(path) && WriteToFile(path, data);
    engine::Status result = FileIO::AppendText(path, data);
    if (!result) QZLogger::info("Utility", "error in appending data to file " + result.Message());
    return result.Ok();
}

bool Utility::DeleteFile(const std::string& path) {
    engine::Status result = FileIO::Delete(path);
    if (!result) QZLogger::error("Utility", "error in Deleting file");
    return result.Ok();
}

bool Utility::CreateDir(const std::string& path) {
    return FileIO::CreateDirectory(path).Ok();
}

std::optional<std::vector<std::string>> Utility::GetAllFiles(const std::string& path) {
    return FileIO::ListFiles(path);
}

void Utility::RenameFile(const std::string& oldFileName, const std::string& newFileName) {
    // A missing source is passed over silently, so a normal return does not prove that a file was
    // moved.
    if (!FileIO::Exists(oldFileName)) return;
    engine::Status result = FileIO::Move(oldFileName, newFileName);
    if (!result) throw QZException(result.Message());
}

std::string Utility::UncompressFile(const std::string& path, const std::string& extractPath) {
    // Builds the target from absolute paths: "/tmp/words-12.gz" with the folder "/data/out" gives
    // "/data/out/words". A name without "-" is kept whole, its extension included.
    std::string folder = std::filesystem::absolute(extractPath).string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string name = std::filesystem::absolute(path).string();
    name = name.substr(name.rfind('/') + 1);
    name = name.substr(0, name.find('-'));
    const std::string target = folder + name;
    // Tested before the source, so an already extracted target gives "" even when the archive
    // itself is gone.
    if (FileIO::Exists(target)) return "";
    QZLogger::error("Utility", "FileName is " + path + " newFileName is " + target);
    if (!FileIO::Exists(path)) throw QZException("No gzip file at " + path);
    engine::Status result = engine::Archive::Gunzip(path, target);
    if (!result) throw QZException(result.Message());
    return target;
}

void Utility::ExtractTarGz(const std::string& filename, const std::string& outputDir,
                           const std::string& extractFolder) {
    engine::Status result = engine::Archive::ExtractTarGz(filename, outputDir, extractFolder);
    if (!result) throw QZException(result.Message());
}

void Utility::ExtractTar(const std::string& filename, const std::string& outputDir, const std::string& extractFolder) {
    engine::Status result = engine::Archive::ExtractTar(filename, outputDir, extractFolder);
    if (!result) throw QZException(result.Message());
}

void Utility::ExtractTarGz(std::istream& stream, const std::string& outputDir, const std::string& extractFolder) {
    engine::Status result = engine::Archive::ExtractTarGz(stream, outputDir, extractFolder);
    if (!result) throw QZException(result.Message());
}

void Utility::ExtractTar(std::istream& stream, const std::string& outputDir, const std::string& extractFolder) {
    engine::Status result = engine::Archive::ExtractTar(stream, outputDir, extractFolder);
    if (!result) throw QZException(result.Message());
}

void Utility::sendStats(const std::string& counter, int count, const std::string& kingdom, const std::string& phylum,
                        const std::string& classs, const std::string& family, const std::string& genus) {
    // The pointer is loaded once into a local, so the null test and the call use the same value
    // even if another thread installs a counter in between.
    if (StatsCounter counting = statsCounter.load()) counting(counter, count, kingdom, phylum, classs, family, genus);
}

// The breadcrumb is recorded before the observer is told. A std::exception from either step ends
// up in the log, so a throwing observer does not disturb the caller. The observer receives the
// ErrorResponse inside a std::any and has to cast it back to that type.
void Utility::HandleOrbekException(const std::exception& exception,
                                   const std::function<void(const std::any&)>& sendDataToObservable,
                                   Crashlytics_Action errorAction) {
    try {
        CrashlyticsUtils::sendCrashLogs(errorAction, exception.what());
        if (sendDataToObservable) sendDataToObservable(ErrorResponse(exception.what()));
    } catch (const std::exception& e) {
        QZLogger::error("Utility", e);
    }
}

// For "a,,b" the separators are found at 1 and 2, which gives "a" and "", and the last search
// fails and adds the rest, "b". The rest is added even when it is empty: "a," gives "a" and "",
// and an empty text gives one empty piece, so the result is never empty.
std::vector<std::string> Utility::Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

}  // namespace QZ
