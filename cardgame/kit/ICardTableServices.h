#pragma once
// What the hands and the card builder ask of the app above the kit: the table's card sounds, a notice on the
// screen, and the card back the player chose. The scene wiring installs the app's implementation
// (`Korvel::CardTableServices`); while none is installed the hands are silent and the views keep their back.

#include <string>

#include "engine/core/Event.h"

namespace ZUNDRA_KIT {

class ICardTableServices {
public:
    enum class Sound { CardSort, CardDeal };

    virtual ~ICardTableServices() = default;

    /// Plays the table clip when the sound switch is on.
    virtual void PlaySound(Sound sound) = 0;
    /// Shows a notice that hides itself after `seconds`.
    virtual void ShowToast(const std::string& text, float seconds) = 0;
    /// The picture of the card back in use; empty until one is chosen.
    virtual std::string CardBackInUse() const = 0;
    /// Raised with the new picture each time the card back is set.
    virtual engine::Event<const std::string&>& CardBackChanged() = 0;

    /// The installed services, or null.
    static ICardTableServices* Get() { return installed_; }
    static void Install(ICardTableServices* services) { installed_ = services; }

private:
    static inline ICardTableServices* installed_ = nullptr;
};

}  // namespace ZUNDRA_KIT
