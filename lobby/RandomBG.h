#pragma once
// Full-screen backgrounds. RandomBG paints a random picture of its set with a random soft tint and publishes the
// tint as the app's theme colour; behind a table it shows the store's equipped table background instead and
// follows the store. RandomBGGenerator gives a group of images one random picture and the stored tint.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace LOBBY {

class RandomBG final : public engine::Behaviour {
public:
    /// The random pictures (sprite ids).
    std::vector<std::string> AllBg;
    engine::Handle<engine::Image> BG;
    /// The table picture over the background: shown with a random background, hidden under a store one.
    engine::Handle<engine::Image> tableImg;
    /// Behind a table: honours the store's table background.
    bool isGameBg = false;

    static constexpr float LOWER_LIMIT = 0.45f;
    static constexpr float UPPER_LIMIT = 0.9f;

    /// A new random picture, and a new tint reached over `delay` seconds.
    void ColorBG(float delay);
    /// The store's table background `i` in plain white; the table picture hides in every case.
    void ChangeBGImage(int i);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription storeChange_;
};

class RandomBGGenerator final : public engine::Behaviour {
public:
    static constexpr const char* BACKGROUND_COLOR_CODE = "BackgroundColorCode";

    std::vector<std::string> AllPics;
    /// The images on the direct children, filled at start.
    std::vector<engine::Handle<engine::Image>> allImageHolders;

protected:
    void Start() override;
};

}  // namespace LOBBY
