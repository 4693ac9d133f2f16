#pragma once
// Reads and checks the session file's text. It reads the fields it knows one by one (never a general object
// reader) and refuses anything that is not a consistent match state: a wrong version, a missing or mistyped
// field, a card outside 7..14 and the four suits (placeholders only inside tricks), a card in two hands or tricks,
// two objects for one card, a seat outside 0..3, a deal result without both teams. A saved deck order that is
// not a whole deck is ignored, not refused.

#include <string_view>

#include "cardgame/rules/KorvelGameData.h"
#include "platform/json/Result.h"

namespace Korvel {

class SessionFileReader {
public:
    static platform::Result<KorvelGameData> Read(std::string_view text);
};

}  // namespace Korvel
