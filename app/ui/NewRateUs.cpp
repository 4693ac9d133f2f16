/*
 * Wires the rating panel's buttons, asks the shared day check whether to show or hide it, and
 * carries a chosen rating to the links and the button counter. Awake binds the buttons before
 * Start counts the day and decides. Showing goes through Reset first, while submitting and closing
 * both end in Hide.
 */
#include "app/ui/NewRateUs.h"

#include "app/ui/ToastNotification.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace RatePrompt = StandaloneFeatures::RatePrompt;

void NewRateUs::Awake() {
    instance.Claim(this);
    if (CloseButton) CloseButton->onClick.AddListener(engine::Bind(this, &NewRateUs::RateClose));
    if (SubmitButton) SubmitButton->onClick.AddListener(engine::Bind(this, &NewRateUs::RateSubmit));
    for (int i = 0; i < static_cast<int>(StarButtonList.size()); ++i) {
        if (!StarButtonList[i]) continue;
        // Each button passes its list position, so a null entry is skipped without shifting the
        // indexes of the later stars.
        StarButtonList[i]->onClick.AddListener(engine::Bind(this, &NewRateUs::StarButton, i));
        StarActive(i, false);
    }
}

void NewRateUs::Start() {
    StartCounting();
    DayCheck();
}

void NewRateUs::DayCheck() {
    switch (RatePrompt::DayCheck(newRateDayCount, dayLimit)) {
        case RatePrompt::Decision::Leave:
            break;
        case RatePrompt::Decision::Show:
            RateShow();
            break;
        case RatePrompt::Decision::Hide:
            Hide();
            break;
    }
}

void NewRateUs::RateShow() {
    Reset();
    Show();
}

void NewRateUs::StarActive(int buttonIndex, bool isActive) {
    engine::Button* button = Star(buttonIndex);
    if (!button) return;
    // The images of the children of the star's parent from the second to the third-last.
    engine::Transform* parent = button->transform()->parent();
    if (!parent) return;
    std::vector<engine::Transform*> targets;
    // With 7 children this paints indexes 1 to 4; with fewer than 4 the list stays empty.
    for (int c = 1; c + 2 < parent->childCount(); ++c) targets.push_back(parent->GetChild(c));
    RatePrompt::Paint(targets, isActive ? starActiveColor : starDeactiveColor);
}

void NewRateUs::RateSubmit() {
    // A negative count means no choice yet: the panel stays open and nothing is sent or counted.
    if (starCount < 0) {
        if (ToastNotification* toast = ToastNotification::instance.get())
            toast->Show("Please Choose a Rating", true, 1);
        return;
    }
    RatePrompt::Send(starCount, storeLink, formLink);
    Hide();
    // A count of 4 is recorded as "4 star", a count of 0 as "null".
    const std::string label = starCount == 0 ? "null" : std::to_string(starCount) + " star";
    QZ::Count({.counter = "button", .kingdom = "rating", .classs = label});
}

void NewRateUs::RateClose() {
    QZ::Count({.counter = "button", .kingdom = "cross", .classs = "rate_btn"});
    Hide();
}

}  // namespace Korvel
