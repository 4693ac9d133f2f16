/*
 * Shows the seventh card with its trump suit for a moment, then closes by itself and lets the
 * match go on. SetCard places the card, stores the continuation and triggers the opening clip;
 * that clip's end calls ForwardEvent, which triggers the closing clip, whose end calls
 * BackwardEvent. There the panel is hidden and the continuation runs.
 */
#include "offline/table/SeventhCardPanel.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "cardgame/kit/CardTemplate.h"
#include "cardgame/rules/KorvelCard.h"
#include "engine/storage/Log.h"
#include "offline/table/PanelFrame.h"
#include "offline/table/SeventhCardInfoEvents.h"

namespace Korvel {

SeventhCardPanel* SeventhCardPanel::Build(engine::Transform* parent) {
    using namespace UiBuild;
    using engine::AnimationClip;
    using engine::AnimProperty;
    engine::GameObject* root = Box("SeventhCardPanel", parent, {760, 640}, {0, 150});
    auto* panel = root->AddComponent<SeventhCardPanel>();

    // The animated part is a child of the root, so hiding it between showings leaves the panel
    // component's own object active.
    engine::GameObject* shown = Stretch("Panel", root->transform());
    Paint(Stretch("BG", shown->transform()), kPanel, "ui/round");
    Paint(Box("Glow", shown->transform(), {440, 440}, {0, 60}), engine::Color{1, 0.85f, 0.35f, 0.55f}, "ui/glow");
    Label(Box("Title", shown->transform(), {700, 70}, {0, 255}), "SEVENTH CARD", 40, engine::Color::white(),
          engine::FontStyle::Bold);
    engine::GameObject* holder = Box("CardHolder", shown->transform(),
                                     {ZUNDRA_KIT::CardTemplate::kWidth, ZUNDRA_KIT::CardTemplate::kHeight}, {0, 50});
    holder->transform()->SetLocalScale({1.4f, 1.4f, 1});
    panel->CardHolder = holder->transform();
    Paint(Box("Ribbon", shown->transform(), {700, 120}, {0, -230}), engine::Color::white(), "ribbon/gold");
    panel->Info = Label(Box("Info", shown->transform(), {660, 90}, {0, -222}), "", 54, engine::Color::white(),
                        engine::FontStyle::Bold);

    // The opening clip holds the card a while before its end turns it back.
    auto* animator = AddInOutAnimator(shown, kCloseSeconds, "ForwardEvent", "BackwardEvent");
    // The card grows from half size to full in 0.35 s and fades in within 0.2 s; the rest of
    // kOpenSeconds is the hold.
    animator->AddState("Forward", AnimationClip("Forward", kOpenSeconds)
                                      .Track(AnimProperty::Scale, {{0, 0.5f, engine::Ease::OutBack}, {0.35f, 1}})
                                      .Track(AnimProperty::Alpha, {{0, 0}, {0.2f, 1}})
                                      .EndEvent("ForwardEvent"));
    panel->anim = animator;
    shown->AddComponent<SeventhCardInfoEvents>();
    shown->SetActive(false);
    return panel;
}

// Claims the shared instance through which the clip events find this panel; OnDestroy gives it
// back.
void SeventhCardPanel::Awake() {
    instance.Claim(this);
}

void SeventhCardPanel::OnDestroy() {
    instance.Release(this);
}

// Call again only after the continuation has run: a second call replaces one still pending, which
// is then never called. If the card cannot be built, the suit text and the clips still run, so the
// match still continues.
void SeventhCardPanel::SetCard(int value, ZUNDRA_KIT::CardType suit, std::function<void()> continuation) {
    PanelFrame::PutCard(Trumpcard, CardHolder.get(), KorvelCard(suit, value, 0), true, "seventh-card panel");
    SetInfo(std::string(ZUNDRA_KIT::CardTypeName(suit)) + " TRUMP");
    endCallback = std::move(continuation);
    if (!anim) {
        // Nothing would ever end the showing: the match must not wait on it.
        engine::Debug::LogError("seventh-card panel without its animator");
        BackwardEvent();
        return;
    }
    // The animated object is inactive between showings, so it is switched on before its trigger is
    // set.
    anim->gameObject()->SetActive(true);
    RunAnim("Forward");
}

void SeventhCardPanel::ForwardEvent() {
    RunAnim("Backward");
}

void SeventhCardPanel::BackwardEvent() {
    if (anim) anim->gameObject()->SetActive(false);
    // Taken out first: the continuation runs once, and may show the next card.
    auto callback = std::move(endCallback);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; a further
    // BackwardEvent then finds nothing to run.
    endCallback = nullptr;
    if (callback) callback();
}

void SeventhCardPanel::RunAnim(const std::string& trigger) {
    if (anim) anim->SetTrigger(trigger);
}

void SeventhCardPanel::SetInfo(const std::string& text) {
    if (Info) Info->SetText(text);
}

}  // namespace Korvel
