#pragma once
// The app's side of the hands' requests: clips through the audio manager under the sound switch, notices through
// the toast, the card back from the shop's record. Holds nothing: each call looks up the objects alive now.

#include "cardgame/kit/ICardTableServices.h"

namespace Korvel {

class CardTableServices final : public ZUNDRA_KIT::ICardTableServices {
public:
    /// The one implementation the scene wiring installs.
    static CardTableServices& Shared();

    void PlaySound(Sound sound) override;
    void ShowToast(const std::string& text, float seconds) override;
    std::string CardBackInUse() const override;
    engine::Event<const std::string&>& CardBackChanged() override;
};

}  // namespace Korvel
