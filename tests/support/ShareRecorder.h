#pragma once
// What the device bridge is asked to share or open, recorded for a test, and the settings of the app's share texts
// and links that the share buttons read.

#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace korvel::test {

/// The fan group's page and the sibling app's store page of ShareLinkSettings.
inline constexpr const char* kFanGroupUrl = "https://fans.korvel.example/group";
inline constexpr const char* kSiblingAppUrl = "https://play.google.com/store/apps/details?id=org.korvel.tessil";

/// Settings text whose "Korvel" section holds the share subject "Korvel", no share link, kFanGroupUrl and
/// kSiblingAppUrl, merged with `more` (an object of sections whose members are added or replace these).
std::string ShareLinkSettings(const platform::json::Tree& more = platform::json::Tree::object());

/// While it lives, every share sheet and every address the device bridge opens (each open succeeding) is recorded
/// here; its end puts the bridge back, with no phone app reported installed.
class ShareRecorder {
public:
    struct Share {
        std::string subject, text, target;
        bool operator==(const Share&) const = default;
    };

    ShareRecorder();
    ~ShareRecorder();
    ShareRecorder(const ShareRecorder&) = delete;
    ShareRecorder& operator=(const ShareRecorder&) = delete;

    /// Each share as "subject|text|target".
    std::vector<std::string> Lines() const;

    std::vector<Share> shares;
    std::vector<std::string> opened;
};

}  // namespace korvel::test
