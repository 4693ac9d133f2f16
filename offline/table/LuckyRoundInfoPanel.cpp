/*
 * Builds the lucky round's card and fills it with the trump, the call and the challenge. SetPanel
 * first works out the texts and the icon from the challenge word, then resets the play button,
 * opens the panel and starts the timer that ends in EnablePlay. The button only runs the action
 * given to Build; closing is left to that action, through HidePanel.
 */
#include "offline/table/LuckyRoundInfoPanel.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "cardgame/kit/CardTemplate.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "offline/table/PanelFrame.h"

namespace Korvel {

LuckyRoundInfoPanel* LuckyRoundInfoPanel::Build(engine::Transform* parent, std::function<void()> play) {
    using namespace UiBuild;
    using engine::Color;
    engine::GameObject* root = Stretch("LuckyRoundInfoPanel", parent);
    auto* panel = root->AddComponent<LuckyRoundInfoPanel>();
    engine::Transform* window = PanelFrame::Make(root, *panel, {940, 1240}, {0, 60});

    Paint(Box("Ribbon", window, {820, 150}, {0, 520}), Color::white(), "ribbon/gold");
    Label(Box("Title", window, {760, 100}, {0, 528}), "LUCKY ROUND", 62, Color::white(), engine::FontStyle::Bold);
    Paint(Box("Glow", window, {520, 520}, {0, 230}), Color{1, 0.85f, 0.35f, 0.45f}, "ui/glow")->raycastTarget = false;
    engine::GameObject* holder =
        Box("CardHolder", window, {ZUNDRA_KIT::CardTemplate::kWidth, ZUNDRA_KIT::CardTemplate::kHeight}, {0, 230});
    holder->transform()->SetLocalScale({1.6f, 1.6f, 1});
    panel->CardHolder = holder->transform();

    // Makes one pill with a fixed caption on the left and returns the empty value label on the
    // right, which SetPanel fills.
    auto row = [window](const std::string& name, const std::string& caption, float y) {
        engine::GameObject* line = Box(name + "Row", window, {780, 100}, {0, y});
        Paint(line, kShade, "ui/pill");
        Label(Box("Caption", line->transform(), {300, 80}, {-220, 0}), caption, 38, kGold, engine::FontStyle::Bold);
        return Label(Box(name, line->transform(), {440, 80}, {150, 0}), "", 46, Color::white(),
                     engine::FontStyle::Bold);
    };
    panel->CardTypeTxt = row("CardTypeTxt", "TRUMP", -100);
    panel->CallText = row("CallText", "CALL", -220);

    engine::GameObject* challenge = Box("Challenge", window, {780, 110}, {0, -345});
    Paint(challenge, kRed, "ui/pill");
    engine::GameObject* icon = Box("ChallengeImage", challenge->transform(), {84, 84}, {-200, 0});
    panel->ChallengeImage = Paint(icon, Color::white(), panel->DoubleIcon);
    panel->ChallengeImage->raycastTarget = false;
    panel->ChallengeTxt = Label(Box("ChallengeTxt", challenge->transform(), {740, 90}, {0, 0}), "", 46, Color::white(),
                                engine::FontStyle::Bold);

    engine::Button* button = MakeButton("PlayBtn", window, {420, 130}, {0, -500}, kGreen, "PLAY", {}, 48, false);
    panel->PlayBtn = button->transform();
    // Starts at scale 0, so the button cannot be seen until EnablePlay scales it up.
    button->transform()->SetLocalScale({0, 0, 0});
    button->onClick.AddListener([play = std::move(play)] {
        if (play) play();
    });
    return panel;
}

void LuckyRoundInfoPanel::SetPanel(const ZUNDRA_KIT::ICard& trump, int bid, const std::string& challenge) {
    // A suited trump gets the simple face; the joker, whose suit is NONE, keeps the style the
    // builder gives it.
    PanelFrame::PutCard(trumpView_, CardHolder.get(), trump, trump.GetCardType() != ZUNDRA_KIT::CardType::NONE,
                        "lucky round card");
    const ZUNDRA_KIT::CardType suit = trump.GetCardType();
    std::string trumpText = suit == ZUNDRA_KIT::CardType::NONE ? "JOKER" : ZUNDRA_KIT::CardTypeName(suit);
    std::string callText = std::to_string(bid);
    // The default for words without a case below: "NORMAL" with a bid of 20 reads "20" and "NORMAL
    // ROUND", and the icon stays empty.
    std::string challengeText = challenge + " ROUND";
    std::string icon;
    if (challenge == "DOUBLE") {
        icon = DoubleIcon;
        // The leading spaces push the words to the right, clear of the icon on the pill's left.
        challengeText = "      " + challenge + " ROUND";
    } else if (challenge == "SINGLE HAND") {
        icon = SingleHandIcon;
        challengeText = "     " + challenge;
        trumpText = "NO TRUMP";
        callText = "NO CALL";
    }
    if (CardTypeTxt) CardTypeTxt->SetText(trumpText);
    if (CallText) CallText->SetText(callText);
    if (ChallengeTxt) ChallengeTxt->SetText(challengeText);
    if (ChallengeImage) {
        ChallengeImage->sprite = icon;
        // Words without an icon hide the image, so one left from an earlier round does not stay on
        // the pill.
        ChallengeImage->gameObject()->SetActive(!icon.empty());
    }

    // Stops a timer left from an earlier opening; otherwise it could pop the button in before this
    // opening's delay is over.
    playLater_.Kill();
    if (PlayBtn) {
        // A pop still running would go on scaling the button after the reset to 0, so it is killed
        // first.
        engine::tween::KillTweensOf(PlayBtn.get());
        PlayBtn->SetLocalScale({0, 0, 0});
    }
    PanelFrame::Open(*this);
    playLater_ = engine::tween::DelayedCall(this, kPlayDelay, [this] { EnablePlay(); });
}

void LuckyRoundInfoPanel::EnablePlay() {
    // OutBack overshoots full size and settles at 1; with the 1.5 s delay the button is at rest
    // about 1.75 s after opening.
    if (PlayBtn) engine::tween::Scale(PlayBtn.get(), 1.0f, kPlayPopSeconds).SetEase(engine::Ease::OutBack);
}

void LuckyRoundInfoPanel::HidePanel(std::function<void()> continuation) {
    // A panel closed within the delay must not have its button popped in afterwards.
    playLater_.Kill();
    PanelFrame::Close(*this, std::move(continuation));
}

}  // namespace Korvel
