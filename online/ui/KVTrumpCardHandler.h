#pragma once
// The device player's trump choice panel: the server's SSelectTrump opens it with the HUD's 10 s ring; each of its
// six buttons records the choice on the match state, sends it and closes the panel. It has no timer of its own.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace engine {
class Animator;
}

class KVTrumpCardHandler final : public engine::Behaviour {
public:
    static constexpr float kChoiceSeconds = 10;
    static inline const char* const Backward = "Backward";

    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Button> ClubBtn, DiamondBtn, HeartBtn, SpadeBtn, SeventhBtn, JokerBtn;

    void ActivateTrumpPanel();
    void DeactivateTrumpPanel();

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Subscription trumpEvent_;
    bool subscribed_ = false;
};
