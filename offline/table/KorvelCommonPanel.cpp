/*
 * Builds a shared dialog with a title, a message and seven buttons that start hidden, and shows
 * the buttons a caller asks for by their words. Showpanel sets the texts and reveals the buttons,
 * HidePanel hides them all again, and both then run the caller's continuation immediately.
 * AddListenerToBtns wires only the OK and cancel buttons.
 */
#include "offline/table/KorvelCommonPanel.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/ui/Image.h"

namespace Korvel {

namespace {

// The index ties each word to its colour, place and slot in Build and to its entry in Buttons(),
// so all of these must keep one order.
constexpr const char* kNames[] = {"DOUBLE", "SHOW", "REDOUBLE", "SET", "SINGLE", "OK", "CANCEL"};

}  // namespace

KorvelCommonPanel* KorvelCommonPanel::Build(engine::Transform* parent) {
    using namespace UiBuild;
    engine::GameObject* root = Box("KorvelCommonPanel", parent, {940, 640});
    Paint(root, kPanel, "ui/round");
    auto* panel = root->AddComponent<KorvelCommonPanel>();
    engine::Transform* w = root->transform();
    panel->Title = Label(Box("Title", w, {880, 90}, {0, 240}), "", 56, kGold, engine::FontStyle::Bold);
    panel->Message = Label(Box("Message", w, {860, 200}, {0, 80}), "", 40, engine::Color::white());

    // Four challenge words on the upper row; single, OK and cancel below them.
    const engine::Color colors[] = {kRed, kBlue, kRed, kGold, kGreen, kGreen, kBlue};
    const engine::Vector2 places[] = {{-330, -100}, {-110, -100}, {110, -100}, {330, -100},
                                      {-300, -240}, {0, -240},    {300, -240}};
    engine::Handle<engine::Button>* slots[] = {&panel->DoubleBtn, &panel->ShowBtn, &panel->RedoubleBtn, &panel->SetBtn,
                                               &panel->SingleBtn, &panel->OkBtn,   &panel->CloseBtn};
    for (int i = 0; i < 7; ++i) {
        engine::Button* button =
            MakeButton(std::string(kNames[i]) + "Btn", w, {200, 100}, places[i], colors[i], kNames[i]);
        button->label()->fontSize = 34;
        // Hidden until named in a Showpanel call.
        button->gameObject()->SetActive(false);
        *slots[i] = button;
    }
    return panel;
}

// An entry may be null, so callers test each one; the positions still match kNames.
std::vector<engine::Button*> KorvelCommonPanel::Buttons() const {
    return {DoubleBtn.get(), ShowBtn.get(), RedoubleBtn.get(), SetBtn.get(),
            SingleBtn.get(), OkBtn.get(),   CloseBtn.get()};
}

// Names are matched exactly: {"OK", "CANCEL"} reveals entries 5 and 6, OkBtn and CloseBtn, and an
// unknown word is ignored. Buttons already visible stay so, which makes the sets of successive
// calls add up until HidePanel is called.
void KorvelCommonPanel::Showpanel(const std::string& title, const std::string& message,
                                  const std::vector<std::string>& buttons, std::function<void()> next) {
    if (Title) Title->SetText(title);
    if (Message) Message->SetText(message);
    const std::vector<engine::Button*> all = Buttons();
    for (const std::string& name : buttons)
        for (std::size_t i = 0; i < all.size(); ++i)
            if (name == kNames[i] && all[i]) all[i]->gameObject()->SetActive(true);
    if (next) next();
}

// Only the buttons are deactivated; the panel object and its texts are left as they are.
void KorvelCommonPanel::HidePanel(std::function<void()> next) {
    for (engine::Button* button : Buttons())
        if (button) button->gameObject()->SetActive(false);
    if (next) next();
}

void KorvelCommonPanel::AddListenerToBtns(std::function<void()> listener) {
    // Both buttons get the same listener, so it cannot tell from the call which one was pressed.
    for (engine::Button* button : {OkBtn.get(), CloseBtn.get()})
        if (button) button->onClick.ReplaceListener(listener);
}

}  // namespace Korvel
