/*
 * Turns the login's profile counters into the texts of the statistics tab. StartIt runs ShowData
 * first, because that may set the average bid from which ShowBehavior then picks one of three
 * play-style objects. Counters may arrive as numbers or as texts, so the arithmetic goes through
 * Whole, which gives nothing for unusable values. The play time also flows the other way: a higher
 * local count is sent to the backend as a difference.
 */
#include "lobby/profile/ui/PlayerInfoStatistics.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "lobby/profile/GameTimeCounter.h"
#include "lobby/profile/ProfileKey.h"
#include "sdk/game/QZSDKController.h"

namespace Profile {

namespace {

using platform::json::Tree;

// Null covers both a missing key and a profile that is not an object, so callers need one test
// only. The pointer refers into the profile and lives no longer than it.
const Tree* Member(const Tree& profile, const char* key) {
    if (!profile.is_object()) return nullptr;
    const auto it = profile.find(key);
    return it == profile.end() ? nullptr : &*it;
}

// A counter's whole number: an integer, a number's whole part or a text that is one; none for anything else.
std::optional<std::int64_t> Whole(const Tree* value) {
    if (!value) return std::nullopt;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double v = value->get<double>();
        // Casting a double outside the 64-bit range is undefined, so the limit stays a little
        // below the largest value, about 9.22e18. Infinities and NaN are refused as well.
        if (std::isfinite(v) && std::abs(v) < 9e18) return static_cast<std::int64_t>(v);
        return std::nullopt;
    }
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        std::int64_t parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The number must use up the whole text: "12" is taken, "12a" and "12.5" are not.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return parsed;
    }
    return std::nullopt;
}

// Whole numbers are normalised first, so 12.7 shows as "12". Other texts appear unchanged, and
// remaining kinds appear as their JSON form.
std::string AsText(const Tree& value) {
    if (const auto whole = Whole(&value)) return std::to_string(*whole);
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void ShowCounter(const Tree& profile, const char* key, engine::Text* text) {
    if (const Tree* value = Member(profile, key); value && text) text->SetText(AsText(*value));
}

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// The minutes this device has counted.
int LocalMinutes() {
    // The live counter is preferred; the stored minutes stand in when no counter exists.
    if (const auto* counter = GameTimeCounter::Get()) return counter->MaxTime();
    return engine::PlayerPrefs::GetInt(GameTimeCounter::key, 0);
}

}  // namespace

void PlayerInfoStatistics::StartIt() {
    const auto* sdk = QZSDK_::QZSDKController::instance.get();
    if (sdk && sdk->GetProfileData()) ShowData(*sdk->GetProfileData());
    ShowBehavior();
}

void PlayerInfoStatistics::ShowData(const Tree& profile) {
    ShowCounter(profile, ProfileKey::TotalMatchStart, gameStart.get());
    if (const Tree* ended = Member(profile, ProfileKey::TotalMatchEnd)) {
        if (gameComplete) gameComplete->SetText(AsText(*ended));
        const auto win = Whole(Member(profile, ProfileKey::TotalWin));
        const auto end = Whole(ended);
        // No percentage of no finished match: the text stays as it was.
        if (win && end && *win > 0 && *end > 0 && winPercentage) {
            // Rounded down, so 7 wins in 9 finished matches give 77.7 and show as "77%".
            const float percent = static_cast<float>(*win) * 100.0f / static_cast<float>(*end);
            winPercentage->SetText(std::to_string(static_cast<std::int64_t>(std::floor(percent))) + "%");
        }
    }
    ShowCounter(profile, ProfileKey::WinFullBoard, fullBoardWin.get());
    const auto count = Whole(Member(profile, ProfileKey::CountBidCall));
    const auto total = Whole(Member(profile, ProfileKey::TotalBid));
    if (count && total && *count > 0) {
        const float average = static_cast<float>(*total) / static_cast<float>(*count);
        // With three calls or fewer the average is shown but does not change the play style. Four
        // calls totalling 73 give 18.25: the text says 18, while the style uses the unrounded
        // value.
        if (*count > 3) behavior = average;
        if (avarageBidCall) avarageBidCall->SetText(std::to_string(static_cast<std::int64_t>(std::floor(average))));
    }
    ShowCounter(profile, ProfileKey::WinSingleHand, singleHandWin.get());
    ShowCounter(profile, ProfileKey::WinDouble, doubleWin.get());
    ShowCounter(profile, ProfileKey::WinRedouble, redoubleWin.get());
    ShowCounter(profile, ProfileKey::WinTotalHand, totalHandWin.get());

    const std::int64_t local = LocalMinutes();
    const auto server = Whole(Member(profile, ProfileKey::MaxGameTime));
    std::int64_t shown = local;
    if (server && *server >= local) {
        shown = *server;
    } else if (auto* sdk = QZSDK_::QZSDKController::instance.get()) {
        // Raises not yet accepted count as sent, so that opening the tab again before an answer sends no more.
        const std::string key = std::string(ProfileKey::ProfileData) + "/" + ProfileKey::MaxGameTime;
        std::int64_t known = server.value_or(0);
        for (const auto& pending : sdk->PendingDataCounters())
            if (pending.key == key) known += pending.data;
        // Only the missing part is sent, since the counter is raised by an amount and not set.
        // With 50 local minutes, 30 on the server and 15 pending, known is 45 and 5 are sent.
        if (local > known) sdk->UpdateDataCounter(key, static_cast<int>(local - known));
    }
    if (highestGameTime) highestGameTime->SetText(std::to_string(shown) + " Min");
}

void PlayerInfoStatistics::ShowBehavior() {
    Show(general.get(), false);
    Show(aggressive.get(), false);
    Show(defensive.get(), false);
    // Both limits belong to the general style: exactly 18 and exactly 18.5 show it, as does the
    // starting value 18.3.
    if (behavior < kDefensive)
        Show(defensive.get(), true);
    else if (behavior > kAggressive)
        Show(aggressive.get(), true);
    else
        Show(general.get(), true);
}

}  // namespace Profile
