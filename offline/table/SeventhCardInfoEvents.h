#pragma once
// Sits on the seventh-card panel's animated object and passes its clip ends ("ForwardEvent", "BackwardEvent")
// to SeventhCardPanel::instance. SeventhCardPanel::Build adds it.

#include "engine/anim/ClipEventRelay.h"
#include "offline/table/SeventhCardPanel.h"

namespace Korvel {

class SeventhCardInfoEvents final : public engine::ClipEventRelay<SeventhCardPanel> {};

}  // namespace Korvel
