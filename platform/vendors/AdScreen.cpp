/*
 * Keeps the one open advert, its close callback and the installed view in a single static state,
 * and runs delayed work from an engine service. The service's tick also ages the advert, which
 * decides whether a rewarded one counts as watched when closed.
 */
#include "platform/vendors/AdScreen.h"

#include <utility>
#include <vector>

#include "engine/storage/Log.h"
#include "engine/time/Time.h"

namespace platform::vendors {

namespace {

struct Open {
    std::optional<ShownAd> ad;
    std::function<void(bool)> closed;
    // Not owned; whoever installs a view must uninstall it before it is destroyed.
    IAdScreenView* view = nullptr;
};

Open& S() {
    static Open open;
    return open;
}

/// Stand-in work waiting for its time, stepped after the frame's updates.
class StandInClock final : public engine::EngineService {
public:
    engine::FrameStage stage() const override { return engine::FrameStage::AfterUpdate; }
    void Tick() override {
        const double dt = engine::Time::unscaledDeltaTime();
        // Aged before the due work runs, so an advert opened by that work starts at 0 and is not
        // charged for this frame.
        if (S().ad) S().ad->elapsed += dt;
        now_ += dt;
        // Due work is collected first and run after the loop, since an action may call After and
        // so change waiting_. Work added that way waits for the next tick.
        std::vector<std::function<void()>> due;
        for (std::size_t i = 0; i < waiting_.size();) {
            // The margin absorbs rounding in the summed frame times: ten steps of 0.1 give
            // slightly less than 1, which would hold one-second work back a frame.
            if (waiting_[i].at <= now_ + 1e-9) {
                due.push_back(std::move(waiting_[i].action));
                waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        for (auto& action : due) action();
    }
    void Add(double seconds, std::function<void()> action) { waiting_.push_back({now_ + seconds, std::move(action)}); }

private:
    struct Waiting {
        double at;
        std::function<void()> action;
    };
    double now_ = 0;
    std::vector<Waiting> waiting_;
};

}  // namespace

bool AdScreen::Open(ShownAd ad, std::function<void(bool)> closed) {
    if (S().ad) return false;
    ad.elapsed = 0;
    engine::Debug::Log("[" + ad.network + "] " + ad.format + " on screen" +
                       (ad.placement.empty() ? "" : " for " + ad.placement));
    S().ad = std::move(ad);
    S().closed = std::move(closed);
    // Called only to have the clock in the engine, as nothing else advances the advert's elapsed
    // time.
    if (engine::Engine::Exists()) engine::Engine::Current().Service<StandInClock>();
    if (S().view) S().view->Present(*S().ad);
    return true;
}

const ShownAd* AdScreen::Current() {
    return S().ad ? &*S().ad : nullptr;
}

void AdScreen::Close() {
    if (!S().ad) return;
    // Read before the advert is cleared. With rewardSeconds 5 and elapsed 3 it is false, and the
    // callback gets false.
    const bool watched = S().ad->Watched();
    engine::Debug::Log("[" + S().ad->network + "] " + S().ad->format + " closed" + (watched ? "" : " early"));
    S().ad.reset();
    // The state is emptied and the view dismissed before the callback runs, so the callback can
    // open the next advert without it being refused or dismissed.
    auto closed = std::move(S().closed);
    S().closed = nullptr;
    if (S().view) S().view->Dismiss();
    if (closed) closed(watched);
}

void AdScreen::Reset() {
    S().ad.reset();
    S().closed = nullptr;
}

void AdScreen::InstallView(IAdScreenView* view) {
    S().view = view;
    if (view && S().ad) view->Present(*S().ad);
}

void AdScreen::UninstallView(IAdScreenView* view) {
    // A view that has already been replaced changes nothing here, so its late removal leaves the
    // newer view in place.
    if (S().view == view) S().view = nullptr;
}

void AdScreen::After(double seconds, std::function<void()> action) {
    if (!engine::Engine::Exists() || !action) return;
    engine::Engine::Current().Service<StandInClock>().Add(seconds, std::move(action));
}

}  // namespace platform::vendors
