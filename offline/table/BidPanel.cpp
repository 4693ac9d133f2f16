/*
 * Runs a bid picker in which the text label, not the slider, holds the current bid. Init sets the
 * range and lays out the ticks, SetBidUI writes both label and slider, slider moves are copied
 * into the label, and GetBid parses the label back. The caller supplies the button actions, and
 * each new action replaces the one before it.
 */
#include "offline/table/BidPanel.h"

#include <charconv>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

namespace {

// True only if the whole text is one integer that fits an int: "12" passes, while "", "Nil" and
// "12a" fail.
bool WholeNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end;
}

}  // namespace

void BidPanel::Only(const engine::Handle<engine::Button>& button, Action action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    if (action) button->onClick.AddListener(std::move(action));
}

void BidPanel::Init(int min, int max) {
    if (m_BidSlider) {
        m_BidSlider->minValue = static_cast<float>(min);
        m_BidSlider->maxValue = static_cast<float>(max);
    }
    // Index 0 is the template itself, so a repeated Init destroys only the copies.
    for (std::size_t i = 1; i < Bidbits.size(); ++i)
        if (Bidbits[i]) engine::Object::Destroy(Bidbits[i].get());
    Bidbits.clear();
    if (m_Bidbits) {
        Bidbits.push_back(m_Bidbits);
        engine::Transform* row = m_BidbitsHolder ? m_BidbitsHolder->transform() : m_Bidbits->transform()->parent();
        for (int v = min + 1; v <= max; ++v) Bidbits.emplace_back(engine::Object::Instantiate(m_Bidbits.get(), row));
        const float rowWidth = row ? row->rect().width : 0;
        const float tickWidth = m_Bidbits->transform()->rect().width;
        // There is one gap fewer than ticks: 0 to 13 makes 14 ticks, so a row 650 wide gives a
        // step of 50. A single tick gets step 0, which avoids dividing by zero.
        const float step = Bidbits.size() > 1 ? rowWidth / static_cast<float>(Bidbits.size() - 1) : 0;
        for (std::size_t i = 0; i < Bidbits.size(); ++i) {
            engine::GameObject* tick = Bidbits[i].get();
            if (!tick) continue;
            tick->transform()->SetAnchoredPosition({step * static_cast<float>(i) - tickWidth * 0.5f, 0});
            if (auto* label = tick->GetComponentInChildren<engine::Text>())
                label->SetText(std::to_string(min + static_cast<int>(i)));
        }
    }
    SetBidUI(min);
}

void BidPanel::SetBidUI(int bid) {
    if (bidEditText) bidEditText->SetText(bid == 0 ? "Nil" : std::to_string(bid));
    // Set without notifying, so that a bid written by code does not come back as a slider change.
    if (m_BidSlider) m_BidSlider->SetValueWithoutNotify(static_cast<float>(bid));
}

void BidPanel::OnSliderUpdated() {
    if (m_BidSlider && bidEditText) bidEditText->SetText(std::to_string(static_cast<int>(m_BidSlider->value())));
}

void BidPanel::ApplyBidText(const std::string& text) {
    int value = 0;
    // Reset on failure because a text such as "12a" leaves 12 in value even though it is refused.
    if (!WholeNumber(text, value)) value = 0;
    if (bidEditText) bidEditText->SetText(std::to_string(value));
}

int BidPanel::GetBid() const {
    int value = 0;
    return bidEditText && WholeNumber(bidEditText->text(), value) ? value : 0;
}

void BidPanel::ApplySliderChange(Action action) {
    if (hasSliderUp_) OnSliderPointerUpEvent.Remove(sliderUp_);
    // Recorded before the move below, which leaves the action unspecified.
    hasSliderUp_ = static_cast<bool>(action);
    if (action) sliderUp_ = OnSliderPointerUpEvent.Add(std::move(action));
}

void BidPanel::ApplyHintBtn(Action action) {
    if (!hintBtn) return;
    engine::Handle<BidPanel> self(this);
    Only(hintBtn, [self, action = std::move(action)] {
        if (action) action();
        // Checked after the action, since the action may have destroyed the panel.
        if (!self || !self->bidEditText) return;
        if (self->anim) self->anim->Pause();
        engine::Transform* text = self->bidEditText->transform();
        // A quick second press replaces the running pop; the new sequence then resumes the
        // animator.
        self->hintPop_.Kill();
        self->hintPop_ = engine::Sequence::Create();
        self->hintPop_.Append(engine::tween::Scale(text, {1.5f, 1.5f, 1}, 0.2f));
        self->hintPop_.Append(engine::tween::Scale(text, {1, 1, 1}, 0.2f));
        self->hintPop_.AppendCallback([self] {
            if (self && self->anim) self->anim->Resume();
        });
        self->hintPop_.SetTarget(text);
    });
}

void BidPanel::ShowPanel() {
    if (hintBtn) hintBtn->SetInteractable(true);
    gameObject()->SetActive(true);
}

void BidPanel::HidePanel() {
    if (anim)
        anim->SetTrigger("hide");
    else
        disableGameobject();
}

void BidPanel::disableGameobject() {
    gameObject()->SetActive(false);
}

void BidPanel::OnDestroy() {
    hintPop_.Kill();
}

}  // namespace Korvel
