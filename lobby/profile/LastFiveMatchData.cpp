/*
 * Keeps the five results newest first, with unused places in front of them. Each change reads the
 * whole record, edits the words and stores it again as one slash-separated text. A match start
 * inserts a word and its end overwrites that same word, so GameStarted has to come before GameEnd.
 */
#include "lobby/profile/LastFiveMatchData.h"

#include "engine/storage/PlayerPrefs.h"
#include "sdk/game/QZSDKController.h"

namespace Profile {

LastFiveMatchData& LastFiveMatchData::Get() {
    static LastFiveMatchData tracker;
    return tracker;
}

std::string LastFiveMatchData::GetLastFiveMatch() const {
    return engine::PlayerPrefs::GetString(key, default_result);
}

std::array<std::string, 5> LastFiveMatchData::Read() {
    // A record of other than five words (an older or damaged one) reads as empty places where words are missing.
    std::array<std::string, 5> words;
    words.fill(status[0]);
    const std::string text = engine::PlayerPrefs::GetString(key, default_result);
    std::size_t start = 0;
    // A text ending in a slash leaves start equal to its size, which substr accepts and returns as
    // an empty word. Words past the fifth are ignored.
    for (std::size_t i = 0; i < words.size() && start <= text.size(); ++i) {
        const std::size_t slash = text.find('/', start);
        const std::string word = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!word.empty()) words[i] = word;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return words;
}

void LastFiveMatchData::Store(const std::array<std::string, 5>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) text += (i ? "/" : "") + words[i];
    engine::PlayerPrefs::SetString(key, text);
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->UpdateStrData("profile_data/last_five_match", text);
}

void LastFiveMatchData::InsertNew(const std::string& word) {
    auto words = Read();
    // Places fill from the back: "..../..../..../Win/Lost" becomes "..../..../Drop/Win/Lost".
    for (int i = 4; i >= 0; --i) {
        if (words[static_cast<std::size_t>(i)] == status[0]) {
            words[static_cast<std::size_t>(i)] = word;
            Store(words);
            return;
        }
    }
    // With no place free the oldest word, at 4, falls out. Copying from the back moves each word
    // before it is overwritten.
    for (int i = 4; i >= 1; --i) words[static_cast<std::size_t>(i)] = words[static_cast<std::size_t>(i - 1)];
    words[0] = word;
    Store(words);
}

void LastFiveMatchData::UpdateData(const std::string& word) {
    auto words = Read();
    std::size_t place = 0;
    // The newest word sits just behind the last empty place: with 0 and 1 empty it is at 2. With
    // none empty it is at 0, and with all empty the word goes to 4.
    for (int i = 4; i >= 0; --i) {
        if (words[static_cast<std::size_t>(i)] != status[0]) continue;
        place = i == 4 ? 4 : static_cast<std::size_t>(i + 1);
        break;
    }
    words[place] = word;
    Store(words);
}

void LastFiveMatchData::GameStarted() {
    InsertNew(status[2]);
    if (auto* sdk = QZSDK_::QZSDKController::instance.get())
        sdk->UpdateDataCounter("profile_data/total_match_start", 1);
}

void LastFiveMatchData::GameEnd(bool isWin) {
    UpdateData(isWin ? status[1] : status[3]);
}

}  // namespace Profile
