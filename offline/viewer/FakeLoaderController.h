#pragma once
// The loading cover shown before a watched live match: its bar fills in uneven steps, then the cover fades out,
// lifts the stream's mute and runs its completion action.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace RIZUVO {

class FakeLoaderController final : public engine::Behaviour {
public:
    /// Remembers the switches and the action and starts filling; the first step runs at once.
    void Init(bool soundOn, bool vibrationOn, std::function<void()> onLoadComplete);
    bool IsDone() const { return done_; }

    engine::Handle<engine::Image> LoadingBG;
    engine::Handle<engine::Slider> LoadingSlider;
    std::function<void()> OnLoadComplete;
    bool SoundOn = true;
    bool VibratiOn = true;
    float fadeSeconds = 0.35f;

private:
    engine::Routine Fill();
    void Finish();

    bool done_ = false;
};

}  // namespace RIZUVO
