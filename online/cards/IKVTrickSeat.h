#pragma once
// What the trick sequencer reads of the table above it: each seat's index, name, played card and card pool, and
// whether the trump is revealed. The seats and the match state implement these; the scene installs the trump side.

#include <string>

#include "online/model/KVCardMP.h"

namespace KorvelMP {

class KVCardPoolMP;

class IKVTrickSeat {
public:
    virtual ~IKVTrickSeat() = default;
    /// The seat's local index 0..3.
    virtual int indexInPlayerPool() const = 0;
    virtual std::string username() const = 0;
    /// The card the seat put on the table in this trick; null before it plays.
    virtual CardRef playedCard() const = 0;
    virtual KVCardPoolMP* cardPool() const = 0;
};

class IKVTrumpState {
public:
    virtual ~IKVTrumpState() = default;
    virtual bool trumpRevealed() const = 0;
    virtual KVCardType trumpCardType() const = 0;

    /// The installed trump side; null when none is installed (no trump counts as revealed).
    static IKVTrumpState* Get() { return installed_; }
    static void Install(IKVTrumpState* state) { installed_ = state; }

private:
    static inline IKVTrumpState* installed_ = nullptr;
};

}  // namespace KorvelMP
