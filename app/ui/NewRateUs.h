#pragma once
// The game's rating panel: the same days, stars and links as the kit's panel, shown and hidden as a common panel,
// with a toast when nothing was chosen and the button counters.

#include "ads/features/SAFAppRating.h"
#include "ads/features/StoreLinks.h"
#include "app/ui/CommonPanel.h"
#include "engine/core/Instance.h"

namespace Korvel {

class NewRateUs final : public CommonPanel, public StandaloneFeatures::RatePrompt::Stars {
public:
    static inline engine::SceneInstance<NewRateUs> instance;

    NewRateUs() {
        rateMessage = "Love Korvel ?  Tap on stars to Rate Us !";
        storeLink = StandaloneFeatures::StoreLinks::OwnStorePage();
    }
    void DayCheck();
    void RateShow();
    void StarActive(int buttonIndex, bool isActive) override;
    void RateSubmit();
    void RateClose();

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override { instance.Release(this); }
};

}  // namespace Korvel
