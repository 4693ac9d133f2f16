/*
 * Builds a small animated message box and drives it with one tween sequence that serves both
 * directions. ShowMessage creates and plays the sequence, HideMessage plays the same one
 * backwards, and KillThyTween drops it once the box is deactivated, so a hide without a live
 * sequence does nothing.
 */
#include "offline/table/BasicMessageBox.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace Korvel {

BasicMessageBox* BasicMessageBox::Build(engine::Transform* parent) {
    using namespace UiBuild;
    engine::GameObject* root = Box("BasicMessageBox", parent, {860, 300});
    Paint(root, kPanel, "ui/round");
    Paint(Box("Edge", root->transform(), {860, 8}, {0, -146}), kGold)->raycastTarget = false;
    auto* box = root->AddComponent<BasicMessageBox>();
    box->Message =
        Label(Box("Message", root->transform(), {800, 240}), "", 46, engine::Color::white(), engine::FontStyle::Bold);
    root->SetActive(false);
    return box;
}

void BasicMessageBox::SetMessage(const std::string& text) {
    if (!text.empty() && Message) Message->SetText(text);
}

void BasicMessageBox::ShowMessage() {
    engine::Transform* t = transform();
    t->SetLocalScale({0, 0, 1});
    if (Message) {
        engine::Color c = Message->color();
        c.a = 0;
        Message->SetColor(c);
    }
    // A finished sequence is kept for the hide; the new one replaces it.
    if (MySequence.IsActive()) MySequence.Kill();
    gameObject()->SetActive(true);
    // Kept alive after it finishes: with auto-kill, HideMessage would find no active sequence and
    // return with the box still open.
    MySequence = engine::Sequence::Create(gameObject()).SetAutoKill(false);
    // The width jumps to 0.2 in zero time, because at zero width the vertical stretch would be
    // invisible.
    MySequence.Append(engine::tween::ScaleX(t, 0.2f, 0))
        .Append(engine::tween::ScaleY(t, 1, 0.2f))
        .Append(engine::tween::ScaleX(t, 1, 0.2f));
    if (Message) MySequence.Append(engine::tween::Fade(Message.get(), 1, 0.25f));
    MySequence.Play();
}

void BasicMessageBox::HideMessage() {
    if (!MySequence.IsActive()) return;
    if (MySequence.IsPlaying() && !MySequence.IsBackwards()) {
        // A hide asked for during the opening waits for its end, then re-enters this method.
        MySequence.OnComplete([this] { HideMessage(); });
        return;
    }
    MySequence.OnComplete({});
    MySequence.OnRewind([this] {
        gameObject()->SetActive(false);
        KillThyTween();
    });
    MySequence.PlayBackwards();
}

void BasicMessageBox::KillThyTween() {
    MySequence.Kill();
}

}  // namespace Korvel
