#pragma once
// Sits on the pair panel's animated object and relays its clip ends to the panel.

#include "app/table/KorvelMarriagePanel.h"
#include "engine/anim/ClipEventRelay.h"

namespace Korvel {

class MarriageEvents final : public engine::ClipEventRelay<KorvelMarriagePanel> {};

}  // namespace Korvel
