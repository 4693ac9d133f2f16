#pragma once
// The data and extras the app was opened with: on a desktop they come from the command line
// ("--deep-link <uri>", "--intent-extra key=value", repeatable) or from a notification that was opened.
// Safe to use from any thread.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Result.h"

namespace platform {

class LaunchIntent {
public:
    /// The intent of this run.
    static LaunchIntent& Current();

    /// Takes the intent's arguments from a command line; other arguments are left alone. A missing value or an
    /// extra without "=" is an error naming the argument (what was read before it is kept).
    Status ParseCommandLine(const std::vector<std::string>& args);

    /// The data URI ("" when none), and its host, path and query.
    std::string GetData() const;
    std::string GetDataHost() const;
    std::string GetDataPath() const;
    std::string GetDataQuery() const;
    void SetData(std::string uri);

    bool HasExtra(const std::string& key) const;
    std::optional<std::string> GetStringExtra(const std::string& key) const;
    /// The extra as an integer; `fallback` when it is absent or not a whole number.
    int GetIntExtra(const std::string& key, int fallback) const;
    void PutExtra(const std::string& key, std::string value);
    void RemoveExtra(const std::string& key);
    std::map<std::string, std::string> Extras() const;

    /// Drops the data and every extra.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::string data_;
    std::map<std::string, std::string> extras_;
};

}  // namespace platform
