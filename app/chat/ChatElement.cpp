/*
 * Runs the show of one chat item and reports its end once. ShowElement stores the end callback
 * under a new generation number, calls the virtual Show and schedules Hide; whichever comes first
 * of the show's own callback, a disable or a destroy ends it through EndShow. Derived items can
 * build their motion from PopIn and ShrinkAway.
 */
#include "app/chat/ChatElement.h"

#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/tween/Tweens.h"

namespace CHAT_SYSTEM {

void ChatElement::AssignListener(std::function<void(const std::string&)> callback) {
    fromClient = true;
    if (!Button) {
        engine::Debug::LogError("No Button given !");
        return;
    }
    engine::Handle<ChatElement> self = this;
    // Clearing first keeps a second assignment from firing two callbacks per click.
    Button->onClick.RemoveAllListeners();
    Button->onClick.AddListener([self, callback = std::move(callback)] {
        if (!self) return;
        self->OnEmoteClick();
        if (callback) callback(self->Name);
    });
}

void ChatElement::ShowElement(Callback callback) {
    EndShow(generation_);  // an earlier show of this element ends here
    // A late callback of show 1 arrives with generation 1 while the member is 2, so it cannot end
    // the newer show.
    const std::uint64_t generation = ++generation_;
    // An empty callback is swapped for one that does nothing, because IsShowing takes a set
    // showEnded_ as a running show.
    showEnded_ = callback ? std::move(callback) : Callback([] {});
    if (Button) Button->SetInteractable(false);
    engine::Handle<ChatElement> self = this;
    Show([self, generation] {
        if (self) self->EndShow(generation);
    });
    CancelInvoke("Hide");  // the hide of an earlier show must not cut this one short
    Invoke("Hide", ShowDuration, [self] {
        if (self) self->Hide();
    });
}

void ChatElement::EndShow(std::uint64_t generation) {
    if (generation != generation_ || !showEnded_) return;
    // The callback is moved out and the member cleared before the call, so a callback that hides
    // the item or starts another show cannot run it twice.
    Callback ended = std::move(showEnded_);
    showEnded_ = nullptr;
    ended();
}

void ChatElement::Show(Callback callback) {
    gameObject()->SetActive(true);
    if (callback) callback();
}

void ChatElement::Hide() {
    gameObject()->SetActive(false);
}

engine::Sequence ChatElement::PopIn(float scale, float reveal, engine::Ease ease, Callback callback) {
    engine::tween::KillTweensOf(transform());  // a hide still shrinking the element
    transform()->SetLocalScale({0, 0, 0});
    gameObject()->SetActive(true);
    engine::Sequence pop = engine::Sequence::Create();
    pop.SetTarget(gameObject());
    pop.Append(engine::tween::Scale(transform(), engine::Vector3{scale, scale, 1}, reveal).SetEase(ease));
    // The callback comes after reveal plus ShowDuration: with 0.3 and 1 that is 1.3 seconds.
    pop.AppendInterval(ShowDuration);
    pop.AppendCallback([callback = std::move(callback)] {
        if (callback) callback();
    });
    return pop;
}

void ChatElement::ShrinkAway(float duration) {
    // The object may be destroyed while the tween runs, so the end step checks a handle.
    engine::Handle<engine::GameObject> self = gameObject();
    engine::tween::Scale(transform(), 0.0f, duration).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void ChatElement::OnEmoteClick() {
    engine::Debug::Log("Emote Clicked " + Name);
}

}  // namespace CHAT_SYSTEM
