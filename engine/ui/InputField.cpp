/*
 * Holds the typed text and the focus state of a text entry. Typing, backspace and the setters all
 * end in Set, which cuts the text to the limit, stores it, refreshes the label and then notifies.
 * Focus starts in OnSelect or ActivateInputField and ends in OnDeselect, which clears the flag
 * before raising onEndEdit, so one edit ends once.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

bool isContinuation(char c) {
    // UTF-8 bytes after the first of a character have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The first `limit` UTF-8 characters of `s` (all when limit <= 0).
std::string limitChars(const std::string& s, int limit) {
    if (limit <= 0) return s;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isContinuation(s[i])) continue;
        // This is the first byte of the character past the limit, so no character is split. With
        // limit 2, "aéb" stops at byte 3 and keeps "aé".
        if (count == limit) return s.substr(0, i);
        ++count;
    }
    return s;
}

/// Typed text without line breaks and other control characters.
std::string printable(const std::string& s) {
    std::string out;
    // Compared as unsigned, so the bytes of non-ASCII characters, negative where char is signed,
    // are kept.
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

}  // namespace

void InputField::SetText(std::string value) {
    Set(std::move(value), true);
}
void InputField::SetTextWithoutNotify(std::string value) {
    Set(std::move(value), false);
}

void InputField::Set(std::string value, bool notify) {
    value = limitChars(value, characterLimit);
    if (value == text_) return;
    // Stored before the event, so a handler reading text() sees the new value, and one that sets
    // the same text again stops at the check above.
    text_ = std::move(value);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (Engine::Exists()) Engine::Current().Service<UISystem>().Select(gameObject());
    // Set here too, so focus does not depend on an engine being there to select the object.
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    if (Engine::Exists()) {
        UISystem& ui = Engine::Current().Service<UISystem>();
        if (ui.selected() == gameObject()) ui.Select(nullptr);
    }
    OnDeselect();  // ends the edit unless the deselect above already did (a disabled field gets no deselect)
}

void InputField::OnSelect() {
    if (isActiveAndEnabled() && IsInteractable()) focused_ = true;
}

void InputField::OnDeselect() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_ || !IsInteractable()) return;
    const std::string typed = printable(utf8);
    if (!typed.empty()) SetText(text_ + typed);
}

void InputField::OnBackspace() {
    if (!focused_ || !IsInteractable() || text_.empty()) return;
    // Steps back to the character's first byte, so "é" loses both its bytes at once.
    std::size_t end = text_.size() - 1;
    while (end > 0 && isContinuation(text_[end])) --end;
    SetText(text_.substr(0, end));
}

void InputField::OnSubmit() {
    if (focused_) DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) DeactivateInputField();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Repeated each frame, so a label assigned after the text was set still shows it.
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (textComponent) {
        textComponent->supportRichText = false;  // what was typed is shown as typed
        if (textComponent->text() != text_) textComponent->SetText(text_);
    }
    if (placeholder) placeholder->SetTint({1, 1, 1, text_.empty() ? 1.0f : 0.0f});
}

}  // namespace engine
