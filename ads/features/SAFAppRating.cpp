/*
 * Decides when to ask for a rating and passes on the answer. CountDay and DayCheck keep their
 * state in the preferences, Send routes the chosen star, and Stars holds the handling that panels
 * share. SAFAppRating adds its own display: Awake connects the buttons, Start counts the day and
 * then shows or hides the panel, and RateSubmit sends the choice. Star indexes start at 0
 * throughout, with -1 for no choice.
 */
#include "ads/features/SAFAppRating.h"

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "ads/features/StoreLinks.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "platform/device/Device.h"
#include "sdk/base/ConfigFile.h"

namespace StandaloneFeatures {

namespace RatePrompt {

int CountDay() {
    const std::string today = engine::DateTime::Now().Format("MM/dd/yyyy");
    int count = engine::PlayerPrefs::GetInt(kDayCountKey, 0);
    // Only a change of date adds to the count, so starting the app five times in one day counts 1,
    // and days without use count nothing.
    if (engine::PlayerPrefs::GetString(kDayKey, "") != today) {
        engine::PlayerPrefs::SetString(kDayKey, today);
        engine::PlayerPrefs::SetInt(kDayCountKey, ++count);
    }
    return count;
}

Decision DayCheck(int dayCount, int dayLimit) {
    if (engine::PlayerPrefs::GetInt(kStarKey, 0) >= 3) return Decision::Leave;
    // With a limit of 3, counts 1 to 3 hide the panel and 4 shows it. The stored count then
    // restarts at 0, so the next prompt takes four more counted days.
    if (dayCount > dayLimit) {
        engine::PlayerPrefs::SetInt(kDayCountKey, 0);
        return Decision::Show;
    }
    return Decision::Hide;
}

void Send(int starIndex, const std::string& storeLink, const std::string& formLink) {
    if (starIndex < 0 || starIndex > 4) return;
    if (starIndex <= 2) {
        platform::Device::OpenUrl(formLink);
        return;
    }
    // Only 3 or 4 gets this far, the values DayCheck recognises as rated. Lower choices leave the
    // key alone, so the prompt can return.
    engine::PlayerPrefs::SetInt(kStarKey, starIndex);
    StoreLinks::OpenStoreOrWeb(storeLink);
}

// Runs while a panel is being constructed, as the initial value of formLink; without the catch, a
// missing setting would throw out of the constructor.
std::string FeedbackForm() {
    try {
        return QZ::ConfigFile::getInstance().Value("Korvel", "FeedbackForm");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Rating: no feedback form: ") + e.what());
        return {};
    }
}

void Paint(const std::vector<engine::Transform*>& targets, engine::Color color) {
    for (engine::Transform* t : targets)
        if (auto* image = t->gameObject()->GetComponent<engine::Image>()) image->SetColor(color);
}

void Stars::StarButton(int starIndex) {
    starCount = starIndex;
    for (int i = 0; i < static_cast<int>(StarButtonList.size()); ++i) StarActive(i, i == starIndex);
}

void Stars::StartCounting() {
    if (RateMessageText) RateMessageText->SetText(rateMessage);
    newRateDayCount = CountDay();
}

void Stars::Reset() {
    starCount = -1;
    for (int i = 0; i < static_cast<int>(StarButtonList.size()); ++i) StarActive(i, false);
}

engine::Button* Stars::Star(int index) const {
    if (index < 0 || index >= static_cast<int>(StarButtonList.size())) return nullptr;
    return StarButtonList[index].get();
}

}  // namespace RatePrompt

void SAFAppRating::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (CloseButton) CloseButton->onClick.AddListener(engine::Bind(this, &SAFAppRating::Hide));
    if (SubmitButton) SubmitButton->onClick.AddListener(engine::Bind(this, &SAFAppRating::RateSubmit));
    for (int i = 0; i < static_cast<int>(StarButtonList.size()); ++i) {
        // An empty slot is skipped but keeps its index, so the other stars still report their
        // place in the list.
        if (!StarButtonList[i]) continue;
        StarButtonList[i]->onClick.AddListener(engine::Bind(this, &SAFAppRating::StarButton, i));
        StarActive(i, false);
    }
}

void SAFAppRating::Start() {
    // Must come first: DayCheck reads the newRateDayCount set here.
    StartCounting();
    DayCheck();
}

void SAFAppRating::DayCheck() {
    switch (RatePrompt::DayCheck(newRateDayCount, dayLimit)) {
        case RatePrompt::Decision::Leave:
            break;
        case RatePrompt::Decision::Show:
            Show();
            break;
        case RatePrompt::Decision::Hide:
            Hide();
            break;
    }
}

void SAFAppRating::Show() {
    if (canvasGroup) {
        canvasGroup->SetAlpha(1);
        canvasGroup->blocksRaycasts = true;
    }
    // Clears the choice of an earlier showing, so submitting needs a fresh tap.
    Reset();
    if (rateUsMenu) engine::tween::Scale(rateUsMenu.get(), {0.4f, 0.4f, 1}, 0.3f).SetEase(engine::Ease::OutBack);
}

void SAFAppRating::Hide() {
    if (canvasGroup) {
        canvasGroup->SetAlpha(0);
        canvasGroup->blocksRaycasts = false;
    }
    if (rateUsMenu) {
        // A show animation still running would go on changing the scale and bring the menu back
        // after it is set to 0.
        engine::tween::KillTweensOf(rateUsMenu.get());
        rateUsMenu->SetLocalScale({0, 0, 0});
    }
}

void SAFAppRating::StarActive(int buttonIndex, bool isActive) {
    engine::Button* button = Star(buttonIndex);
    if (!button) return;
    // The images of every child of the star's button but the last.
    engine::Transform* star = button->transform();
    std::vector<engine::Transform*> targets;
    // With three children this takes 0 and 1; with one or none it takes nothing.
    for (int c = 0; c + 1 < star->childCount(); ++c) targets.push_back(star->GetChild(c));
    RatePrompt::Paint(targets, isActive ? starActiveColor : starDeactiveColor);
}

void SAFAppRating::RateSubmit() {
    // Without a chosen star the submit does nothing and the panel stays open.
    if (starCount < 0) return;
    RatePrompt::Send(starCount, storeLink, formLink);
    Hide();
    // The event carries the index, not the number of stars: the fourth star is logged as 3.
    if (SAFManager* hub = SAFManager::instance.get(); hub && hub->AnalyticsManager)
        hub->AnalyticsManager->LogEvent("rating_btn_clicked", {ParamPair<>("starcount", starCount)});
}

}  // namespace StandaloneFeatures
