/*
 * Registers both clip-end names, which must match those KorvelMarriagePanel::Build gives its
 * animator, and forwards each to the current panel instance, or nowhere if there is none.
 */
#include "app/table/MarriageEvents.h"

#include "app/table/KorvelMarriagePanel.h"

namespace Korvel {

void MarriageEvents::Awake() {
    RegisterMethod("ForwardEvent", [this](const std::string&) { ForwardEvent(); });
    RegisterMethod("BackwardEvent", [this](const std::string&) { BackwardEvent(); });
}

void MarriageEvents::ForwardEvent() {
    if (auto* panel = KorvelMarriagePanel::instance.get()) panel->ForwardEvent();
}

void MarriageEvents::BackwardEvent() {
    if (auto* panel = KorvelMarriagePanel::instance.get()) panel->BackwardEvent();
}

}  // namespace Korvel
