#pragma once
// The SDK's caches: the sectioned string cache mirrored whole in "QZSDKCache.txt" of the data folder, a
// process-wide in-memory map, and typed preference writes that save the store at once.
// The disk cache's operations are serialised by one lock; the file is replaced atomically on every change, and
// the "access_token" entry of "QZ_Login" is kept enciphered.

#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/json/Json.h"

namespace QZ {

class DiskCacheHandler {
public:
    static constexpr const char* kFileName = "QZSDKCache.txt";

    /// The process's cache, loaded on first use. A damaged file is moved aside and the cache starts empty.
    static DiskCacheHandler& getInstance();

    /// The stored text; throws QZException "Key:<section> not found" or "Key:<entry> not found".
    std::string Value(const std::string& section, const std::string& entry);
    /// The stored text, or `value`, which is added in memory only.
    std::string Value(const std::string& section, const std::string& entry, const std::string& value);
    void UpdateData(const std::string& key, const std::string& entryKey, const std::string& value);
    void SaveToFile();
    void deleteSection(const std::string& key);
    void deleteSectionEntry(const std::string& key, const std::string& entryKey);

    const std::string& filePath() const { return filePath_; }

    /// While one lives, changes are kept in memory and the file is rewritten once, when the outermost one ends:
    /// for a burst of changes made in one go.
    class DeferredSave {
    public:
        explicit DeferredSave(DiskCacheHandler& cache);
        ~DeferredSave();
        DeferredSave(const DeferredSave&) = delete;
        DeferredSave& operator=(const DeferredSave&) = delete;

    private:
        DiskCacheHandler& cache_;
    };

    /// Drops the loaded cache so that the next getInstance reads the file again (tests, a restart).
    static void ResetForTests();

private:
    explicit DiskCacheHandler(std::string path);
    void SaveLocked();
    static bool IsProtected(const std::string& section, const std::string& entry);

    std::mutex mutex_;
    int deferDepth_ = 0;
    bool unsaved_ = false;
    std::string filePath_;
    platform::json::Tree configObj_ = platform::json::Tree::object();
};

class InMemCacheHandler {
public:
    /// The stored object; an empty value when the key was never set.
    static std::any GetCachedData(const std::string& key);
    static void SetCachedData(const std::string& key, std::any value);
    static void ResetForTests();
};

/// Typed preferences; every save writes the whole store to disk at once.
class CacheWriter {
public:
    static constexpr const char* BoolModifier = "_boolean";
    static CacheWriter& Instance();

    void SaveBoolToCache(const std::string& keyname, bool value);
    bool GetBoolFromCache(const std::string& keyname, bool defaultValue);
    void SaveIntToCache(const std::string& keyname, int value);
    int GetIntFromCache(const std::string& keyname, int defaultValue);
    void SaveFloatToCache(const std::string& keyname, float value);
    float GetFloatFromCache(const std::string& keyname);
    void SaveStringToCache(const std::string& keyname, const std::string& value);
    std::string GetStringFromCache(const std::string& keyname, const std::string& defaultValue);
    bool HasKeyInCache(const std::string& keyname);
};

}  // namespace QZ
