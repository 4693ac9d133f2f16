/*
 * Fills the profile tab from stored preferences, the session cache and the match record, which the
 * login's profile data may override. StartIt refreshes the whole tab, while the copy and edit
 * handlers work on their own. Missing scene handles are skipped, so a partly wired tab still shows
 * the rest.
 */
#include "lobby/profile/ui/PayerInfoProfile.h"

#include <vector>

#include "app/ui/ToastNotification.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "lobby/profile/ProfileKey.h"
#include "lobby/profile/ui/ProfilePopups.h"
#include "platform/device/Device.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/CounterRow.h"

namespace Profile {

namespace {

// Empty pieces are kept, so the part count is the number of slashes plus one: "Win/Lost//Drop/Win"
// gives five parts, and an empty text gives one.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t slash; (slash = text.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(text.substr(start, slash - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

void PayerInfoProfile::StartIt() {
    SetUsername();
    UpdateAvatarAndFrame();
    LastFiveMatchResult();
    if (pid) pid->SetText(VerdoCache::Pid());
}

void PayerInfoProfile::SetUsername() {
    if (playerName) playerName->SetText(engine::PlayerPrefs::GetString("username", "You"));
}

void PayerInfoProfile::LastFiveMatchResult() {
    std::string record = LastFiveMatchData::Get().GetLastFiveMatch();
    const auto* sdk = QZSDK_::QZSDKController::instance.get();
    const auto* profileData = sdk && sdk->GetProfileData() ? &*sdk->GetProfileData() : nullptr;
    if (profileData && profileData->is_object()) {
        const auto it = profileData->find(ProfileKey::LastFiveMatch);
        // Only the number of parts is tested here; words outside the status list are passed over
        // in the loop below.
        if (it != profileData->end() && it->is_string() && Split(it->get<std::string>()).size() == 5) {
            record = it->get<std::string>();
            engine::PlayerPrefs::SetString(LastFiveMatchData::key, record);
        }
    }
    const std::vector<std::string> parts = Split(record);
    for (std::size_t i = 0; i < 5 && i < parts.size(); ++i) {
        for (std::size_t k = 0; k < LastFiveMatchData::status.size(); ++k) {
            // The word's place in the status list picks the picture, so stars must keep that
            // order. An unknown word leaves the slot's text and picture as they were.
            if (parts[i] != LastFiveMatchData::status[k]) continue;
            if (results[i]) results[i]->SetText(parts[i]);
            if (starImgs[i]) starImgs[i]->sprite = stars[k];
        }
    }
}

void PayerInfoProfile::CopyText() {
    const std::string shown = pid ? pid->text() : std::string();
    platform::Device::SetClipboardText(shown);
    if (auto* toast = Korvel::ToastNotification::instance.get()) toast->Show("Copied \n" + shown, true, 2);
}

void PayerInfoProfile::CopyPid() {
    platform::Device::SetClipboardText(VerdoCache::Pid());
}

void PayerInfoProfile::OnEditBtnClick() {
    // A click is counted only when both popups were found and the switch was made.
    if (!ProfilePopups::Rename()) return;
    QZ::Count({.counter = "button", .kingdom = "edit_profile_name", .phylum = "profile"});
}

}  // namespace Profile
