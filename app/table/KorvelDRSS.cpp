/*
 * Runs one reusable banner through a fixed cycle. SetPanel fills it and triggers "Forward"; the
 * animator's ForwardEvent either plays it out at once or waits for a tap; BackwardEvent hides it
 * and EndBanner places shields, restores the default layout and calls the continuation. The
 * challenger's name and seat are stored beforehand by ChallengerPlayerName and used by later
 * steps. A continuation may open the next banner, so the order of the closing steps matters.
 */
#include "app/table/KorvelDRSS.h"

#include <utility>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "app/shell/SceneLoader.h"
#include "app/table/DoubleRedoubleShield.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

namespace {

// Time for the continue button to grow in, and again to shrink away.
constexpr float kContinueSeconds = 0.5f;

// Makes an empty text in a box 900 wide and 1.6 times the font size high: size 60 gives a height
// of 96.
engine::Text* Line(const std::string& name, engine::Transform* parent, engine::Vector2 at, float size,
                   engine::Color color, engine::FontStyle style = engine::FontStyle::Normal) {
    using namespace UiBuild;
    return Label(Box(name, parent, {900, size * 1.6f}, at), "", size, color, style);
}

}  // namespace

// The whole banner is itself a button, so a tap anywhere on it reaches UserOnClick. Of the three
// layouts just OldUI starts on, which is also the state GoDefault returns to.
KorvelDRSS* KorvelDRSS::Build(engine::Transform* parent, engine::Transform* shieldParent) {
    using namespace UiBuild;
    using engine::Color;
    engine::GameObject* root = Box("KorvelDRSS", parent, {1000, 620}, {0, 120});
    Paint(root, kPanel, "ui/round");
    auto* banner = root->AddComponent<KorvelDRSS>();
    engine::Handle<KorvelDRSS> self = banner;
    root->AddComponent<engine::Button>()->onClick.AddListener([self] {
        if (self) self->UserOnClick();
    });
    // These two names must match the methods registered in Awake, as they are how the animation
    // reports that it has played in or out.
    banner->anim = AddInOutAnimator(root, 0.4f, "ForwardEvent", "BackwardEvent");
    // SetPanel picks pictures from this list by index, 2 for a full set and 4 for game over or a
    // dismissed deal, so new entries belong at the end.
    banner->sprites = {"icon/star", "icon/trophy", "icon/cards", "icon/trump", "icon/exit"};
    engine::Transform* r = root->transform();

    engine::GameObject* old = Stretch("OldUI", r);
    banner->OldUI = old;
    engine::GameObject* glow = Box("glow", old->transform(), {300, 300}, {0, 120});
    Paint(glow, Color{1, 0.85f, 0.4f, 0.8f}, "ui/glow");
    banner->glow = glow;
    banner->image = Paint(Box("image", old->transform(), {180, 180}, {0, 120}), Color::white(), banner->sprites[2]);
    banner->text1 = Line("text1", old->transform(), {0, -60}, 60, kGold, engine::FontStyle::Bold);
    banner->text2 = Line("text2", old->transform(), {0, -160}, 40, Color::white());

    engine::GameObject* doubles = Stretch("NewDoubleReDouble", r);
    banner->NewDoubleReDouble = doubles;
    engine::GameObject* badge = Box("Badge", doubles->transform(), {200, 200}, {0, 140});
    Paint(badge, kRed, "ui/circle");
    // The x2 and x4 texts lie on the same spot of the badge; TextDoubleRedouble blanks one pair
    // whenever it fills the other.
    auto badgeText = [&](const std::string& name, engine::Vector2 offset, Color color) {
        return Label(Box(name, badge->transform(), {200, 200}, offset), "", 96, color, engine::FontStyle::Bold);
    };
    banner->x2Shadow = badgeText("x2Shadow", {4, -4}, Color{0, 0, 0, 0.5f});
    banner->x2Txt = badgeText("x2Txt", {0, 0}, Color::white());
    banner->x4Shadow = badgeText("x4Shadow", {4, -4}, Color{0, 0, 0, 0.5f});
    banner->x4Txt = badgeText("x4Txt", {0, 0}, Color::white());
    banner->DoubleTitle = Line("DoubleTitle", doubles->transform(), {0, -40}, 64, kGold, engine::FontStyle::Bold);
    banner->DoubleSubTitle = Line("DoubleSubTitle", doubles->transform(), {0, -140}, 38, Color::white());
    doubles->SetActive(false);

    engine::GameObject* single = Stretch("NewSignleHand", r);
    banner->NewSignleHand = single;
    Paint(Box("Icon", single->transform(), {180, 180}, {0, 140}), Color::white(), "icon/profile");
    Label(Box("Title", single->transform(), {900, 100}, {0, -40}), "SINGLE HAND", 64, kGold, engine::FontStyle::Bold);
    banner->SignelHandChallenger = Line("SignelHandChallenger", single->transform(), {0, -140}, 38, Color::white());
    single->SetActive(false);

    banner->ContinueBtn = MakeButton("ContinueBtn", r, {380, 110}, {0, -250}, kGreen, "CONTINUE", {}, 48, false);
    banner->ContinueBtn->gameObject()->SetActive(false);

    if (shieldParent) banner->shield = DoubleRedoubleShield::Build(shieldParent);
    root->SetActive(false);
    return banner;
}

void KorvelDRSS::Awake() {
    RegisterMethod("ForwardEvent", [this](const std::string&) { ForwardEvent(); });
    RegisterMethod("BackwardEvent", [this](const std::string&) { BackwardEvent(); });
}

// Selects layout, picture and sound from the action; an action without a branch changes just the
// two texts. For "DOUBLE", "REDOUBLE" and "SINGLE" the challenger's name should be set before this
// call, because the subtitle is composed here.
void KorvelDRSS::SetPanel(const std::string& t1, const std::string& t2, const std::string& action,
                          std::function<void()> callback, bool hasInteraction) {
    // A banner shown over an open one ends the open one first, as its own end would (its shields, the default
    // layout, its continuation), so the deal it holds goes on; the name written for this banner is kept.
    if (gameObject()->activeSelf()) {
        // EndBanner clears playerName through GoDefault, so the name is put aside and restored
        // below.
        const std::string name = playerName;
        // EndBanner empties endCallback before calling it, so the loop goes round again just when
        // that call has set a new one.
        do EndBanner();
        while (endCallback);  // a continuation may itself have opened one
        playerName = name;
    }
    if (text1) text1->SetText(t1);
    if (text2) text2->SetText(t2);
    _actionStr = action;

    auto picture = [this](std::size_t index, bool glowOn) {
        if (image && index < sprites.size()) image->sprite = sprites[index];
        if (glow) glow->SetActive(glowOn);
    };
    if (action == "DOUBLE") {
        ShowNewUI("double");
        TextDoubleRedouble(true);
    } else if (action == "REDOUBLE") {
        ShowNewUI("redouble");
        TextDoubleRedouble(false);
    } else if (action == "SET") {
        picture(2, true);
    } else if (action == "SINGLE") {
        ShowNewUI("single_hand");
    } else if (action == "GOVER") {
        picture(4, false);
    } else if (action == "GDISMISS") {
        picture(4, false);
        auto* clips = KorvelSounds::instance.get();
        auto* player = AudioManager::instance.get();
        if (clips && player) player->PlayAudioClip(clips->OHNO);
        LogDismiss(t2);
    }

    hasUserinteraction = hasInteraction;
    // Stored after the loop above, which would otherwise have taken this banner's continuation for
    // the old one's.
    endCallback = std::move(callback);
    // On before the button's motion starts, so that the motion is not held by an inactive banner.
    gameObject()->SetActive(true);
    if (ContinueBtn) {
        engine::GameObject* button = ContinueBtn->gameObject();
        if (hasInteraction) {
            button->SetActive(true);
            button->transform()->SetLocalScale({0, 0, 0});
            engine::tween::Scale(button->transform(), 1, kContinueSeconds).SetEase(engine::Ease::OutBack);
            engine::Handle<KorvelDRSS> self = this;
            // Replaced, not added, as the banner is reused and listeners would pile up with each
            // show.
            ContinueBtn->onClick.ReplaceListener([self] {
                if (!self || !self->ContinueBtn) return;
                // A second press during the half-second shrink must not trigger "Backward" again.
                self->ContinueBtn->onClick.RemoveAllListeners();
                engine::tween::Scale(self->ContinueBtn->transform(), 0, kContinueSeconds).SetEase(engine::Ease::InBack);
                self->RunAnim("Backward");
            });
        } else {
            button->SetActive(false);
        }
    }

    RunAnim("Forward");
}

// The reason is the panel's second text. Nothing is logged without the hub or its analytics.
void KorvelDRSS::LogDismiss(const std::string& reason) {
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    auto* analytics = hub ? hub->AnalyticsManager.get() : nullptr;
    if (!analytics) return;
    analytics->LogEvent("lead_dismiss", {{"id", std::string(SceneLoader::CurrentGameID)},
                                         {"mode", std::string(GameModeName(SceneLoader::CurrentGameMode))},
                                         {"reason", reason}});
}

// May come before or after SetPanel. With the double layout already open and no name set, the
// subtitle reads " Challenged With Double (x2)", and the name is put in front of it; otherwise it
// is kept for the next panel.
void KorvelDRSS::ChallengerPlayerName(const std::string& name, int index, bool isDouble) {
    if (NewDoubleReDouble && NewDoubleReDouble->activeSelf() && DoubleSubTitle)
        DoubleSubTitle->SetText(name + DoubleSubTitle->text());
    else
        playerName = name;
    // A double starts a new pair and sets the second seat to -1, which the shield placer ignores.
    // A redouble fills in the second seat and keeps the first.
    if (isDouble) {
        Challenger1 = index;
        Challenger2 = -1;
    } else {
        Challenger2 = index;
    }
}

// Switches OldUI off for any layout name; GoDefault brings it back when the banner ends.
void KorvelDRSS::ShowNewUI(const std::string& layout) {
    if (OldUI) OldUI->SetActive(false);
    if (layout == "double" || layout == "redouble") {
        if (NewDoubleReDouble) NewDoubleReDouble->SetActive(true);
    } else if (layout == "single_hand") {
        if (NewSignleHand) NewSignleHand->SetActive(true);
        if (SignelHandChallenger) SignelHandChallenger->SetText("Challenged by " + playerName);
    }
}

void KorvelDRSS::TextDoubleRedouble(bool isDouble) {
    auto set = [](engine::Handle<engine::Text>& text, const std::string& value) {
        if (text) text->SetText(value);
    };
    set(x2Shadow, isDouble ? "x2" : "");
    set(x2Txt, isDouble ? "x2" : "");
    set(x4Shadow, isDouble ? "" : "x4");
    set(x4Txt, isDouble ? "" : "x4");
    set(DoubleTitle, isDouble ? "DOUBLE ROUND" : "RE-DOUBLE ROUND");
    set(DoubleSubTitle, playerName + " Challenged With " + (isDouble ? "Double (x2)" : "Re-Double (x4)"));
}

// Waiting taps are dropped before each trigger, so one tap plays the banner out once and further
// taps do nothing.
void KorvelDRSS::RunAnim(const std::string& trigger) {
    userClickEvent.Clear();
    if (anim) anim->SetTrigger(trigger);
}

// Called once the banner has played in. The tap handler is added just now, so taps during the
// entrance have no effect.
void KorvelDRSS::ForwardEvent() {
    if (!hasUserinteraction) {
        RunAnim("Backward");
        return;
    }
    userClickEvent.Add([this] { RunAnim("Backward"); });
}

// Hides first: the continuation run by EndBanner may call SetPanel, which must find the banner
// inactive, and hiding afterwards would switch off the new one.
void KorvelDRSS::BackwardEvent() {
    gameObject()->SetActive(false);
    EndBanner();
}

// The action is taken and cleared together, so shields are placed once, and just for a redouble.
// GoDefault comes before the continuation, or it would wipe the layout and name of a banner opened
// there.
void KorvelDRSS::EndBanner() {
    if (std::exchange(_actionStr, {}) == "REDOUBLE" && shield) {
        shield->SetShieldAtProfile(Challenger1, false);
        shield->SetShieldAtProfile(Challenger2, false);
    }
    GoDefault();
    if (auto callback = std::exchange(endCallback, nullptr)) callback();  // once per banner
}

void KorvelDRSS::UserOnClick() {
    userClickEvent.Raise();
}

void KorvelDRSS::GoDefault() {
    playerName.clear();
    if (OldUI) OldUI->SetActive(true);
    if (NewDoubleReDouble) NewDoubleReDouble->SetActive(false);
    if (NewSignleHand) NewSignleHand->SetActive(false);
}

}  // namespace Korvel
