#pragma once
// Turns a short press-and-release of the primary pointer into a swipe event along the dominant axis.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/time/DateTime.h"

namespace LOBBY {

class SwipeController final : public engine::Behaviour {
public:
    /// Minimum travel in screen pixels along the dominant axis.
    float swipeThreshold = 50;
    /// Longest press, in seconds, that still counts as a swipe.
    float timeThreshold = 0.3f;

    engine::Event<engine::Vector2> OnFingerDown;
    /// Raised on every release, after the swipe test.
    engine::Event<> OnFingerUp;
    engine::Event<> OnSwipeLeft, OnSwipeRight, OnSwipeUp, OnSwipeDown;

    /// The press position, then the release position once the finger is up.
    engine::Vector2 fingerDown;
    engine::DateTime fingerDownTime;
    /// The press position during a touch.
    engine::Vector2 fingerUp;
    engine::DateTime fingerUpTime;
    bool IsEnabled = true;

    void SetEnabled(bool state) { IsEnabled = state; }

protected:
    void Update() override;

private:
    void CheckSwipe();
};

}  // namespace LOBBY
