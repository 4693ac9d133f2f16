#pragma once
// The five-star rating prompts. Both panels (the kit's SAFAppRating and the game's NewRateUs) count days of use in
// the same preferences, ask after more than dayLimit counted days, send four and five stars to the app's store page
// (which ends the prompts) and fewer to the feedback form. RatePrompt holds what they share.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace StandaloneFeatures {

namespace RatePrompt {

inline constexpr const char* kDayKey = "NewRateUsDay";
inline constexpr const char* kDayCountKey = "newRateDayCount";
inline constexpr const char* kStarKey = "newstarcount";

enum class Decision { Leave, Show, Hide };

/// Counts today (local date "MM/dd/yyyy") once, whichever panel counts it first; returns the stored count.
int CountDay();
/// Leave once a rating went to the store; Show (and store the count 0) after more than `dayLimit` days.
Decision DayCheck(int dayCount, int dayLimit);
/// Sends the chosen star: index 0 to 2 open the feedback form, 3 and 4 store the index and open the store page.
void Send(int starIndex, const std::string& storeLink, const std::string& formLink);
/// The feedback form's address (a setting of the app).
std::string FeedbackForm();
/// Colours the images of `targets`.
void Paint(const std::vector<engine::Transform*>& targets, engine::Color color);

/// What both panels hold: the prompt, the buttons, the stars and their colours, the links and the day count.
class Stars {
public:
    virtual ~Stars() = default;
    /// Lights only star `starIndex` and remembers it.
    void StarButton(int starIndex);
    virtual void StarActive(int buttonIndex, bool isActive) = 0;

    std::string rateMessage;
    engine::Handle<engine::Text> RateMessageText;
    engine::Handle<engine::Button> CloseButton, SubmitButton;
    std::vector<engine::Handle<engine::Button>> StarButtonList;
    engine::Color starActiveColor = engine::Color::white();
    engine::Color starDeactiveColor{0.4f, 0.4f, 0.4f, 1};
    int starCount = -1;
    std::string storeLink;
    std::string formLink = FeedbackForm();
    int newRateDayCount = 0;
    int dayLimit = 3;

protected:
    /// Shows the prompt's text and counts today.
    void StartCounting();
    /// Unlights every star and forgets the choice.
    void Reset();
    /// The star button, when the index names one.
    engine::Button* Star(int index) const;
};

}  // namespace RatePrompt

class SAFAppRating final : public engine::Behaviour, public RatePrompt::Stars {
public:
    SAFAppRating() { rateMessage = "Love this game ? Tap on stars to Rate Us !"; }
    void DayCheck();
    void Show();
    void Hide();
    void StarActive(int buttonIndex, bool isActive) override;
    void RateSubmit();
    void RateClose() { Hide(); }

    engine::Handle<engine::Transform> rateUsMenu;
    engine::Handle<engine::CanvasGroup> canvasGroup;

private:
    void Awake() override;
    void Start() override;
};

}  // namespace StandaloneFeatures
