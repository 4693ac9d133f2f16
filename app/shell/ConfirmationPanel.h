#pragma once
// The app's yes-or-no window, used by the back key, both tables and the live-match viewer. It hides itself
// before it runs an answer, and hosts a native advert or a square banner by the backend's experiment.

#include <functional>
#include <string>

#include "app/ui/CommonPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instance.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace StandaloneFeatures {
class NativeAds;
}

namespace Korvel {

class ConfirmationPanel final : public CommonPanel {
public:
    static constexpr const char* DEFAULT_QUIT_MESSAGE = "Are you sure you want to exit?";
    static inline engine::SceneInstance<ConfirmationPanel> instance;

    /// Shows the window; `rayCast` says whether its background and window catch touches. A window shown over an
    /// unanswered one takes over its buttons.
    void ShowConfirmationPanel(const std::string& msg, std::function<void()> positiveAction,
                               std::function<void()> negativeAction, const std::string& positiveBtnText,
                               const std::string& negativeBtnText, const std::string& headingText, bool rayCast);
    void HideConfirmationPanel();
    /// Shown and not hidden since.
    bool IsActive() const;
    void HandleEvent();
    void EnablePanel(bool state);
    void ShowNativeAd(bool) {}

    engine::Handle<engine::GameObject> ContentHolder;
    engine::Handle<engine::Text> HeadingText, MessageText;
    engine::Handle<engine::Button> positiveBtn, negativeBtn;
    engine::Handle<engine::GameObject> nativePrefab;
    engine::Handle<StandaloneFeatures::NativeAds> m_NativeAdUI;
    engine::Handle<engine::Image> bgImage, bgWindow;
    engine::DateTime exitTime;

private:
    void Awake() override;
    void OnDestroy() override;
    void Answer(bool positive);
    static int Variant();

    std::function<void()> positiveAction_, negativeAction_;
    bool shown_ = false;
};

}  // namespace Korvel
