/*
 * Drives the offline table's emote panel: it swaps the open and close buttons, replays the list's
 * scroll and covers the network items while offline. Start subscribes to connectivity changes and
 * OnDestroy unsubscribes; between them the overlays follow each change, and Show also sets them
 * from the current state. Show and Hide replace the base versions and work on m_Panel, so this
 * object itself stays active while the panel is closed.
 */
#include "app/chat/KVEmojiPanel.h"

#include "ads/features/InternetChecker.h"
#include "ads/features/SAFManager.h"
#include "app/chat/ChatTelemetry.h"
#include "app/ui/CommonPanel.h"
#include "app/ui/ToastNotification.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

namespace {
StandaloneFeatures::InternetChecker* Checker() {
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    return hub ? hub->InternetChecker.get() : nullptr;
}
}  // namespace

void KVEmojiPanel::Awake() {
    instance.Claim(this);
}

void KVEmojiPanel::Start() {
    if (auto* checker = Checker()) {
        engine::Handle<KVEmojiPanel> self = this;
        // The handle guards against a change reported after this panel is gone.
        internet_ = checker->OnInternetStateChange.Add([self](bool connected) {
            if (self) self->OnInternetStateChange(connected);
        });
    }
}

void KVEmojiPanel::OnDestroy() {
    // The checker is looked up again because the hub may already be gone at this point; then there
    // is nothing to unsubscribe from.
    if (auto* checker = Checker(); checker && internet_) checker->OnInternetStateChange.Remove(internet_);
    internet_ = {};
    instance.Release(this);
}

// With no checker the answer is true, so a missing hub does not cover the items.
bool KVEmojiPanel::Connected() {
    auto* checker = Checker();
    return !checker || checker->IsInternetAvailable;
}

void KVEmojiPanel::Show() {
    if (auto* panel = m_Panel ? m_Panel->GetComponent<CommonPanel>() : nullptr) panel->Show();
    if (m_BtnShow) m_BtnShow->gameObject()->SetActive(false);
    if (m_BtnHide) m_BtnHide->gameObject()->SetActive(true);
    if (auto* scroll = m_TextEmoScroll.get()) {
        // The list jumps to 0 and then glides to 1 over kScrollSeconds on each opening.
        scroll->SetVerticalNormalizedPosition(0);
        engine::Handle<engine::ScrollRect> target = scroll;
        // If the scroll view dies during the tween, the getter reports the end value and the
        // setter does nothing.
        engine::tween::To([target] { return target ? target->verticalNormalizedPosition() : 1.0f; },
                          [target](float v) {
                              if (target) target->SetVerticalNormalizedPosition(v);
                          },
                          1.0f, kScrollSeconds)
            .SetTarget(scroll);
    }
    // The event reports only changes, so the state on opening has to be asked for here.
    SetOverlays(!Connected());
}

void KVEmojiPanel::Hide() {
    if (auto* panel = m_Panel ? m_Panel->GetComponent<CommonPanel>() : nullptr) panel->Hide();
    if (m_BtnShow) m_BtnShow->gameObject()->SetActive(true);
    if (m_BtnHide) m_BtnHide->gameObject()->SetActive(false);
}

void KVEmojiPanel::SetOverlays(bool state) {
    for (const auto& overlay : m_InternetPanelOverlay)
        if (overlay) overlay->SetActive(state);
}

void KVEmojiPanel::OnInternetStateChange(bool connected) {
    SetOverlays(!connected);
}

void KVEmojiPanel::OnOverlayClick() {
    if (auto* toast = ToastNotification::instance.get()) toast->Show(kNoInternetText, true, 2);
}

void KVEmojiPanel::ShortcutButtonEvent(const std::string& buttonName) {
    ChatTelemetry::CountButton("emoji_panel", buttonName);
    ChatTelemetry::LogEvent("shortcutbutton", {{"buttonname", buttonName}});
}

}  // namespace Korvel
