/*
 * Passes the ends of the seventh-card clips, received by method name, on to the current
 * SeventhCardPanel, and drops them when there is none.
 */
#include "offline/table/SeventhCardInfoEvents.h"

#include "offline/table/SeventhCardPanel.h"

namespace Korvel {

void SeventhCardInfoEvents::Awake() {
    RegisterMethod("ForwardEvent", [this](const std::string&) { ForwardEvent(); });
    RegisterMethod("BackwardEvent", [this](const std::string&) { BackwardEvent(); });
}

void SeventhCardInfoEvents::ForwardEvent() {
    if (auto* panel = SeventhCardPanel::instance.get()) panel->ForwardEvent();
}

void SeventhCardInfoEvents::BackwardEvent() {
    if (auto* panel = SeventhCardPanel::instance.get()) panel->BackwardEvent();
}

}  // namespace Korvel
