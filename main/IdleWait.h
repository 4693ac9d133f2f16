#pragma once
// How long the window's loop may sleep after a frame.
//
// A frame that changed nothing on screen, with no motion playing and no routine waiting for the next frame,
// needs no successor until a timed wait or a delayed call is due, or input or a message from another thread
// arrives (both wake the loop). Routines waiting for a condition and per-frame updates are looked at again at
// least every kIdlePoll seconds, so a condition nothing announces still comes true soon enough.

namespace engine {
class Engine;
class UISystem;
}  // namespace engine

namespace korvel {

constexpr double kIdlePoll = 0.25;

/// 0 when the next frame should follow at the frame rate; else the seconds the loop may sleep (at most kIdlePoll).
double IdleWait(engine::Engine& engine, const engine::UISystem& ui);

}  // namespace korvel
