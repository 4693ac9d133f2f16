#pragma once
// A one-line text entry. It takes focus when pressed, receives typed text from the event system while focused,
// keeps at most characterLimit characters (0: no limit), and ends editing on return or when focus moves away.

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Text;

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler, public ITextInputHandler {
public:
    const std::string& text() const { return text_; }
    /// Cut to the limit; raises onValueChanged when the text changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    /// Characters (not bytes) kept; 0 keeps all.
    int characterLimit = 0;
    /// Shows the text, tags and all (rich text is switched off on it).
    Handle<Text> textComponent;
    /// Shown while the text is empty.
    Handle<Graphic> placeholder;

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    /// Takes focus as if pressed.
    void ActivateInputField();
    /// Ends editing (onEndEdit) and gives up focus.
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnBackspace() override;
    void OnSubmit() override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Set(std::string value, bool notify);
    void UpdateLabel();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
