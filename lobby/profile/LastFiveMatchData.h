#pragma once
// The results of the player's last five offline matches: five status words in one preference, mirrored to the
// backend's profile text. A match is "Drop" from its start until its end makes it "Win" or "Lost".

#include <array>
#include <string>

namespace Profile {

class LastFiveMatchData {
public:
    static constexpr const char* key = "_last_five_match";
    static constexpr const char* default_result = "..../..../..../..../....";
    static constexpr std::array<const char*, 4> status = {"....", "Win", "Drop", "Lost"};

    /// The one shared tracker, made on first use.
    static LastFiveMatchData& Get();

    /// Records a newly started match as "Drop" and counts it on the backend.
    void GameStarted();
    /// Ends the newest match as "Win" or "Lost".
    void GameEnd(bool isWin);
    /// The stored record.
    std::string GetLastFiveMatch() const;

    void InsertNew(const std::string& word);
    void UpdateData(const std::string& word);

private:
    LastFiveMatchData() = default;
    static std::array<std::string, 5> Read();
    static void Store(const std::array<std::string, 5>& words);
};

}  // namespace Profile
