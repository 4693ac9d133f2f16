#pragma once
// One telemetry counter row by named field, and the one call that records it:
//     QZ::Count({.counter = "button", .kingdom = "exit_btn", .classs = "yes"});

#include <string>

namespace QZ {

struct CounterRow {
    std::string counter{};
    int count = 1;
    std::string kingdom{}, phylum{}, classs{}, family{}, genus{};  // defaults keep -Wmissing-field-initializers quiet
    bool dispatchImmediate = false;
};

/// Records `row` on the shared recorder; nothing before the recorder is made or while capture is off.
void Count(const CounterRow& row);

}  // namespace QZ
