#pragma once
// The two sets of message classes the decoder searches by type name: the common set ("mg.common": the
// envelope classes and nearly every protocol message) and the game's set ("korvel.messages", empty). Classes
// declared outside both (SGiftMsg, CChallengeType, CEmoteMsg, CGameSkip, CGiftMsg) are written, never read.

#include <string_view>

#include "gameserver/messages/Message.h"
#include "platform/json/TypeRegistry.h"

namespace mg::common {

using MessageSet = platform::json::TypeRegistry<Message>;

inline constexpr std::string_view kCommonNamespace = "mg.common";
inline constexpr std::string_view kGameNamespace = "korvel.messages";

const MessageSet& CommonSet();
const MessageSet& GameSet();
/// The set registered under a namespace, or nullptr.
const MessageSet* SetOf(std::string_view ns);

/// Adds every server and client message class to a set, those outside both sets included (the scripted
/// server reads what the client writes).
void RegisterAllMessages(MessageSet& set);

}  // namespace mg::common
