/*
 * Keeps SDK data in three stores: a tree of sections and string entries mirrored to one file, a
 * process-wide map of std::any, and typed values in the engine's preferences. The disk cache is
 * loaded by getInstance; lookups read the tree in memory, while changes end in SaveLocked, which
 * rewrites the whole file or, under a DeferredSave, only marks it stale. The session token is
 * sealed on its way into the tree and opened on its way out, so neither the tree nor the file
 * holds it in clear.
 */
#include "sdk/base/DiskCacheHandler.h"

#include <filesystem>

#include "engine/storage/FileIO.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/TokenCipher.h"

namespace QZ {

namespace {

constexpr const char* kModule = "DiskCacheHandler";
constexpr const char* kTokenContext = "QZ_Login/access_token";

// Guards the pointer below, not the cache's contents, which have their own mutex_.
std::mutex instanceMutex;
std::unique_ptr<DiskCacheHandler> instance;

std::mutex memoryMutex;
std::map<std::string, std::any> cacheDict;

// A cache file: an object of sections, each an object of string entries; empty text or null is an empty cache.
platform::json::Tree ParseCache(const std::string& text) {
    // Checking the shape here is what lets Value call get<std::string> on any loaded entry. For
    // example, {"a":{"b":1}} is refused with "Entry b", and the whole file then counts as damaged.
    auto parsed = platform::json::Parse(text);
    if (!parsed) throw QZException("Unable to configure QXSDK. Error while reading cache file. " + parsed.Message());
    platform::json::Tree tree = std::move(parsed.Value());
    if (tree.is_null()) return platform::json::Tree::object();
    if (!tree.is_object())
        throw QZException("Unable to configure QXSDK. Error while reading cache file. Not a JSON object");
    for (const auto& [section, entries] : tree.items()) {
        if (!entries.is_object())
            throw QZException("Unable to configure QXSDK. Error while reading cache file. Section " + section);
        for (const auto& [entry, value] : entries.items())
            if (!value.is_string())
                throw QZException("Unable to configure QXSDK. Error while reading cache file. Entry " + entry);
    }
    return tree;
}

// An empty string also yields npos, so a zero-length or whitespace-only file starts an empty cache
// instead of being treated as damaged.
bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// With no file yet, only its folder is created, so that a later save has somewhere to write; the
// tree stays the empty object. An unreadable or malformed file throws, which getInstance handles.
DiskCacheHandler::DiskCacheHandler(std::string path) : filePath_(std::move(path)) {
    if (!engine::FileIO::Exists(filePath_)) {
        engine::FileIO::CreateDirectory(std::filesystem::path(filePath_).parent_path().string());
        return;
    }
    std::optional<std::string> text = engine::FileIO::ReadAllText(filePath_);
    if (!text) throw QZException("Unable to configure QXSDK. Error while reading cache file. Unreadable");
    if (!IsBlankText(*text)) configObj_ = ParseCache(*text);
}

DiskCacheHandler& DiskCacheHandler::getInstance() {
    std::lock_guard lock(instanceMutex);
    if (instance) return *instance;
    const std::string path = engine::Storage::persistentDataPath() + "/" + kFileName;
    try {
        // If the constructor throws, reset is never reached and instance stays null.
        instance.reset(new DiskCacheHandler(path));
    } catch (const std::exception& e) {
        QZLogger::error(kModule, e.what());
        // The damaged file is kept beside the cache for inspection, replacing an earlier one.
        const std::string aside = path + ".damaged";
        // Clears the target name first, so that an earlier damaged copy does not stand in the way
        // of the move.
        engine::FileIO::Delete(aside);
        engine::Status moved = engine::FileIO::Move(path, aside);
        if (moved)
            QZLogger::error(kModule, "Damaged cache file moved to " + aside);
        else {
            QZLogger::error(kModule, "Unable to move the damaged cache file aside: " + moved.Message());
            // The bad file has to leave this path one way or the other; otherwise the second load
            // below would read the same text and throw again.
            engine::FileIO::Delete(path);
        }
        // This load is outside the try, so a second failure reaches the caller and the next call
        // starts over.
        instance.reset(new DiskCacheHandler(path));
    }
    return *instance;
}

// Destroys the cache object, so references obtained earlier from getInstance must not be used
// afterwards.
void DiskCacheHandler::ResetForTests() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}

bool DiskCacheHandler::IsProtected(const std::string& section, const std::string& entry) {
    return section == "QZ_Login" && entry == "access_token";
}

std::string DiskCacheHandler::Value(const std::string& section, const std::string& entry) {
    std::lock_guard lock(mutex_);
    auto found = configObj_.find(section);
    if (found == configObj_.end()) throw QZException("Key:" + section + " not found");
    auto value = found->find(entry);
    if (value == found->end()) throw QZException("Key:" + entry + " not found");
    std::string text = value->get<std::string>();
    if (!IsProtected(section, entry)) return text;
    std::optional<std::string> plain = TokenCipher::Decipher(text, kTokenContext);
    // A token that cannot be opened is reported exactly like a missing one, so callers need only
    // one fallback path.
    if (!plain) throw QZException("Key:" + entry + " not found");
    return *plain;
}

// Any failure of the throwing overload selects the fallback. That overload's lock is released as
// the exception unwinds, before the handler locks again; mutex_ is not recursive, so holding it
// across the call would deadlock. Nothing is saved here, but SaveLocked writes the whole tree, so
// the remembered value reaches the file with the next save.
std::string DiskCacheHandler::Value(const std::string& section, const std::string& entry, const std::string& value) {
    try {
        return Value(section, entry);
    } catch (const std::exception&) {
        std::lock_guard lock(mutex_);
        platform::json::Tree& entries = configObj_[section];
        // Indexing a missing section creates it as null, which must become an object before
        // entries are looked up or added.
        if (!entries.is_object()) entries = platform::json::Tree::object();
        if (IsProtected(section, entry)) {
            // Kept sealed like any stored token; an entry that fails authentication stays as it is.
            if (!entries.contains(entry))
                if (auto sealed = TokenCipher::Encipher(value, kTokenContext)) entries[entry] = *sealed;
        } else {
            entries[entry] = value;
        }
        return value;
    }
}

void DiskCacheHandler::UpdateData(const std::string& key, const std::string& entryKey, const std::string& value) {
    std::lock_guard lock(mutex_);
    platform::json::Tree& entries = configObj_[key];
    if (!entries.is_object()) entries = platform::json::Tree::object();
    if (IsProtected(key, entryKey)) {
        std::optional<std::string> sealed = TokenCipher::Encipher(value, kTokenContext);
        if (!sealed) {
            // Never stored in clear: without a key the token is not kept.
            QZLogger::error(kModule, "Unable to protect the session token; it is not kept");
            // Also drops a token stored earlier, so a failed update leaves no token rather than
            // the previous one.
            entries.erase(entryKey);
        } else {
            entries[entryKey] = *sealed;
        }
    } else {
        entries[entryKey] = value;
    }
    SaveLocked();
}

void DiskCacheHandler::SaveToFile() {
    std::lock_guard lock(mutex_);
    SaveLocked();
}

// Scopes nest by counting. With two alive the depth is 2; ending the inner one leaves 1 and writes
// nothing, and ending the outer one reaches 0 and writes once, provided a save was requested
// meanwhile. The cache must outlive the scope, which holds a reference to it.
DiskCacheHandler::DeferredSave::DeferredSave(DiskCacheHandler& cache) : cache_(cache) {
    std::lock_guard lock(cache_.mutex_);
    ++cache_.deferDepth_;
}

DiskCacheHandler::DeferredSave::~DeferredSave() {
    std::lock_guard lock(cache_.mutex_);
    if (--cache_.deferDepth_ > 0 || !cache_.unsaved_) return;
    cache_.unsaved_ = false;
    // The depth is already 0 here, so SaveLocked writes instead of deferring again.
    cache_.SaveLocked();
}

// The caller must hold mutex_. A failed write is only logged: the change stays in memory, and a
// later save writes the full tree again.
void DiskCacheHandler::SaveLocked() {
    if (deferDepth_ > 0) {
        unsaved_ = true;
        return;
    }
    engine::Status written = engine::FileIO::WriteAllText(filePath_, platform::json::WriteIndented(configObj_));
    if (!written) QZLogger::error(kModule, "Unable to write the cache file: " + written.Message());
}

// Removing an absent section is harmless, though the file is still rewritten. Exceptions are
// swallowed, so callers get no sign of failure.
void DiskCacheHandler::deleteSection(const std::string& key) {
    try {
        std::lock_guard lock(mutex_);
        configObj_.erase(key);
        SaveLocked();
    } catch (const std::exception&) {
    }
}

void DiskCacheHandler::deleteSectionEntry(const std::string& key, const std::string& entryKey) {
    try {
        std::lock_guard lock(mutex_);
        auto found = configObj_.find(key);
        // Uses find rather than indexing, so that deleting from an unknown section does not create
        // it.
        if (found != configObj_.end()) found->erase(entryKey);
        SaveLocked();
    } catch (const std::exception&) {
    }
}

// Returns a copy made under the lock, so the caller can use it while other threads replace the
// entry. A key set to an empty std::any looks the same as one never set.
std::any InMemCacheHandler::GetCachedData(const std::string& key) {
    std::lock_guard lock(memoryMutex);
    auto found = cacheDict.find(key);
    return found == cacheDict.end() ? std::any() : found->second;
}

void InMemCacheHandler::SetCachedData(const std::string& key, std::any value) {
    std::lock_guard lock(memoryMutex);
    cacheDict[key] = std::move(value);
}

void InMemCacheHandler::ResetForTests() {
    std::lock_guard lock(memoryMutex);
    cacheDict.clear();
}

CacheWriter& CacheWriter::Instance() {
    static CacheWriter writer;
    return writer;
}

void CacheWriter::SaveBoolToCache(const std::string& keyname, bool value) {
    // The suffix keeps a flag apart from an integer of the same name: "sound" is stored as
    // "sound_boolean".
    engine::PlayerPrefs::SetInt(keyname + BoolModifier, value ? 1 : 0);
    engine::PlayerPrefs::Save();
}

bool CacheWriter::GetBoolFromCache(const std::string& keyname, bool defaultValue) {
    return engine::PlayerPrefs::GetInt(keyname + BoolModifier, defaultValue ? 1 : 0) == 1;
}

void CacheWriter::SaveIntToCache(const std::string& keyname, int value) {
    engine::PlayerPrefs::SetInt(keyname, value);
    engine::PlayerPrefs::Save();
}

int CacheWriter::GetIntFromCache(const std::string& keyname, int defaultValue) {
    return engine::PlayerPrefs::GetInt(keyname, defaultValue);
}

void CacheWriter::SaveFloatToCache(const std::string& keyname, float value) {
    engine::PlayerPrefs::SetFloat(keyname, value);
    engine::PlayerPrefs::Save();
}

float CacheWriter::GetFloatFromCache(const std::string& keyname) {
    return engine::PlayerPrefs::GetFloat(keyname, 0);
}

void CacheWriter::SaveStringToCache(const std::string& keyname, const std::string& value) {
    engine::PlayerPrefs::SetString(keyname, value);
    engine::PlayerPrefs::Save();
}

std::string CacheWriter::GetStringFromCache(const std::string& keyname, const std::string& defaultValue) {
    return engine::PlayerPrefs::GetString(keyname, defaultValue);
}

// Looks up the name exactly as given; a flag saved by SaveBoolToCache is found only when the
// caller adds BoolModifier.
bool CacheWriter::HasKeyInCache(const std::string& keyname) {
    return engine::PlayerPrefs::HasKey(keyname);
}

}  // namespace QZ
