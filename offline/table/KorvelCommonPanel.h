#pragma once
// The older challenge prompt: a title, a message and the buttons named by the caller (double, show, redouble,
// set, single, OK and cancel).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Korvel {

class KorvelCommonPanel final : public engine::Behaviour {
public:
    /// The prompt's window under `parent`, every button hidden.
    static KorvelCommonPanel* Build(engine::Transform* parent);

    /// Writes the texts and shows the buttons of the names that are exactly "DOUBLE", "SHOW", "REDOUBLE", "SET",
    /// "SINGLE", "OK" or "CANCEL", then runs `next`.
    void Showpanel(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                   std::function<void()> next);
    /// Hides every button, then runs `next`.
    void HidePanel(std::function<void()> next);
    /// `listener` becomes the one click action of the OK and cancel buttons.
    void AddListenerToBtns(std::function<void()> listener);

    engine::Handle<engine::Text> Title, Message;
    engine::Handle<engine::Button> DoubleBtn, ShowBtn, RedoubleBtn, SetBtn, SingleBtn, OkBtn, CloseBtn;

private:
    /// The buttons in the order of their names.
    std::vector<engine::Button*> Buttons() const;
};

}  // namespace Korvel
