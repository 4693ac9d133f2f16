/*
 * Update records the press and release of the primary pointer, and CheckSwipe compares them on
 * release to raise at most one direction event before OnFingerUp.
 */
#include "lobby/SwipeController.h"

#include <cmath>

#include "engine/input/Input.h"

namespace LOBBY {

void SwipeController::Update() {
    if (!IsEnabled) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vector3 at = engine::Input::mousePosition();
        // From here fingerUp keeps the press position while fingerDown is overwritten on release,
        // so the differences in CheckSwipe are release minus press.
        fingerUp = fingerDown = {at.x, at.y};
        fingerDownTime = engine::DateTime::Now();
        OnFingerDown.Raise(fingerDown);
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        const engine::Vector3 at = engine::Input::mousePosition();
        fingerDown = {at.x, at.y};
        fingerUpTime = engine::DateTime::Now();
        CheckSwipe();
        OnFingerUp.Raise();
    }
}

void SwipeController::CheckSwipe() {
    const double duration = double(engine::MillisecondsBetween(fingerDownTime, fingerUpTime)) / 1000.0;
    if (timeThreshold < duration) return;  // a slow drag is no swipe
    const float dx = fingerDown.x - fingerUp.x;
    const float dy = fingerDown.y - fingerUp.y;
    // A move of -80 by 30 raises OnSwipeLeft; equal distances count as vertical.
    if (std::abs(dx) > std::abs(dy)) {
        if (std::abs(dx) > swipeThreshold) (dx > 0 ? OnSwipeRight : OnSwipeLeft).Raise();
    } else if (std::abs(dy) > swipeThreshold) {
        (dy > 0 ? OnSwipeUp : OnSwipeDown).Raise();
    }
    fingerUp = fingerDown;
}

}  // namespace LOBBY
