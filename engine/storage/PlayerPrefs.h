#pragma once
// The preferences store: ints, floats and strings by key, one store per process. It is read lazily from
// "prefs.json" in the data folder and written back atomically by Save: the engine saves it at the end of every
// frame that changed it (one write for all the frame's keys) and when the app quits.
// A value is read only as the type it was stored with; asking for another type gives the default.

#include <string>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Writes the store when it has changes; false (and logged) when the write failed, the changes kept.
    static bool Save();
    /// Called by the engine when the app quits.
    static void Flush();
    /// Drops the store from memory without saving; the next access reads the file again.
    static void Reset();
};

}  // namespace engine
