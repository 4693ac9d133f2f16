#pragma once
// The advert on screen: the desktop stand-ins "show" an advert by opening it here, and whatever view is installed
// (the app's full-screen overlay) draws it and closes it. One advert is open at a time. Its time runs on unscaled
// time, so it goes on while the game's time is frozen. Delayed stand-in work (load delays) runs here too, once a
// frame on the main thread.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace platform::vendors {

struct ShownAd {
    std::string network;    // "ironsource", "admob"
    std::string format;     // "interstitial", "rewardedvideo", "appopen", "offerwall"
    std::string placement;  // "" when the network was given none
    bool rewarded = false;
    /// Seconds before a rewarded advert counts as watched (and its close button appears).
    double rewardSeconds = 0;
    /// Seconds it has been open (unscaled).
    double elapsed = 0;
    bool Watched() const { return !rewarded || elapsed >= rewardSeconds; }
    double SecondsLeft() const { return Watched() ? 0 : rewardSeconds - elapsed; }
};

/// Draws the open advert; installed by the app while its overlay lives.
class IAdScreenView {
public:
    virtual ~IAdScreenView() = default;
    virtual void Present(const ShownAd& ad) = 0;
    virtual void Dismiss() = 0;
};

class AdScreen {
public:
    /// Opens `ad`; `closed(watched)` runs when it closes. False (nothing opened) while another advert is open.
    static bool Open(ShownAd ad, std::function<void(bool watched)> closed);
    /// The open advert, or none.
    static const ShownAd* Current();
    /// Closes the open advert (its close button); a rewarded one closed before its time counts as not watched.
    static void Close();
    /// Drops the open advert without its close callback (a new engine, tests).
    static void Reset();

    static void InstallView(IAdScreenView* view);
    static void UninstallView(IAdScreenView* view);

    /// Runs `action` after `seconds` of unscaled time on the main thread; at the next frame for 0 seconds. Work
    /// still waiting when the engine goes away is dropped.
    static void After(double seconds, std::function<void()> action);
    /// A load's completion: at once for no delay, else after `seconds`.
    static void Complete(double seconds, std::function<void()> action) {
        if (seconds <= 0)
            action();
        else
            After(seconds, std::move(action));
    }
};

}  // namespace platform::vendors
