/*
 * Builds the messages for the player's actions at the table and passes them to the Korvel_MG
 * session. Most commands have MessageTranslator make the message, while the game acknowledgement
 * is constructed directly; they all end in SendMessage, which writes one log line and then sends.
 * The pid, game id and room id are read from the session again for each command and nothing is
 * cached here, so a command given after a room change carries the new room's id.
 */
#include "online/match/KorvelGameControllerMP.h"

#include "engine/storage/Log.h"
#include "gameserver/room/Korvel_MG.h"
#include "gameserver/room/MessageTranslator.h"
#include "sdk/base/QZLogger.h"

using namespace mg::common;

namespace {

// The name with its namespace; the two messages outside the message sets have none.
std::string FullName(const ClientRoomMessage& message) {
    // The result is used only in log lines, so a wrong prefix would mislead a reader of the log
    // but not change what is sent.
    if (message.type == CEmoteMsg::kType || message.type == CChallengeType::kType) return message.type;
    return "mg.common." + message.type;
}

}  // namespace

KorvelGameControllerMP& KorvelGameControllerMP::Get() {
    // Created on the first call, and only once even if threads race for it. It is never deleted,
    // so code that runs during static destruction can still call it.
    static KorvelGameControllerMP* _instance = new KorvelGameControllerMP();  // lives until the process ends
    return *_instance;
}

std::string KorvelGameControllerMP::GetPid() {
    return Korvel_MG::Get().GetPid();
}

std::string KorvelGameControllerMP::GetGameID() {
    return Korvel_MG::Get().gameId;
}

std::string KorvelGameControllerMP::GetRoomID() {
    return Korvel_MG::Get().getRoomIdIfAvailable();
}

void KorvelGameControllerMP::SendBid(int bidAmount) {
    SendMessage(*MessageTranslator::Get().TranslateBidWar(GetPid(), GetGameID(), GetRoomID(), bidAmount));
}

void KorvelGameControllerMP::SendTrumpSelection(const std::string& trumpSelection) {
    SendMessage(*MessageTranslator::Get().TrumpSelection(GetPid(), GetGameID(), GetRoomID(), trumpSelection));
}

// Takes the wire card, not the table's own; KVCardConverter::KVcardToICard makes one from the
// other.
void KorvelGameControllerMP::SendCardPlayed(const ICard& cardPlayed) {
    SendMessage(*MessageTranslator::Get().TranslateTurnInformation(GetPid(), GetGameID(), GetRoomID(), cardPlayed));
}

void KorvelGameControllerMP::SendTrumpRevealInfo(const std::string& trumpType) {
    SendMessage(*MessageTranslator::Get().TranslateTrumpReveal(GetPid(), GetGameID(), GetRoomID(), trumpType));
}

void KorvelGameControllerMP::SendEmoteAckMsg(const std::string& msg) {
    engine::Debug::Log("__Emote from SendEmoteAckMsg " + msg);
    // The game id comes before the pid here, unlike in the other translator calls. The ids are all
    // strings, so the compiler would not notice a swap.
    SendMessage(*MessageTranslator::Get().TranslateEmoteMsg(GetGameID(), GetPid(), GetRoomID(), msg));
}

void KorvelGameControllerMP::SendGameAckMsg(const std::string& msg) {
    engine::Debug::Log("process000 SendGameAckMsg " + msg);
    // The temporary message lives until SendMessage returns, which is long enough for the
    // reference it takes.
    SendMessage(CGameAck(GetPid(), GetGameID(), GetRoomID(), msg));
}

void KorvelGameControllerMP::SendAvatarInfo(int avatarIndex, int frameIndex) {
    // Read once, so the log line and the message show the same pid.
    const std::string pid = GetPid();
    engine::Debug::Log("__SAvatarInfo out ->  SendAvatarInfo pid " + pid + " avatarIndex " +
                       std::to_string(avatarIndex) + " frameIndex " + std::to_string(frameIndex));
    SendMessage(*MessageTranslator::Get().TranslateAvatarInfo(pid, GetGameID(), GetRoomID(), avatarIndex, frameIndex));
}

void KorvelGameControllerMP::SendChallengeType(const std::string& challenge) {
    SendMessage(*MessageTranslator::Get().TranslateChallengeType(GetPid(), GetGameID(), GetRoomID(), challenge));
}

// The chain of casts only chooses the log line. A new message kind without a branch here is logged
// as an error and still sent.
void KorvelGameControllerMP::SendMessage(const ClientRoomMessage& message) {
    const std::string name = FullName(message);
    if (const auto* bid = dynamic_cast<const CBidWar*>(&message)) {
        // The sender is optional and logs as empty text when absent; sender "p1" with a bid of 17
        // ends the line with "p1 17".
        QZLogger::info("CBidWar", "Sending BidWar ... " + bid->src.value_or("") + " " + std::to_string(bid->bidAmount));
    } else if (dynamic_cast<const CTurnInformation*>(&message)) {
        QZLogger::info("CTurnInformation", "Sending TurnInformation ... " + name);
    } else if (dynamic_cast<const CTrumpSelected*>(&message)) {
        QZLogger::info("CTrumpSelected", "Sending TrumpSelected ... " + name);
    } else if (const auto* reveal = dynamic_cast<const CTrumpReveal*>(&message)) {
        QZLogger::info("CTrumpReveal", "Sending TrumpReveal ... Player " + reveal->srcPid.value_or("") +
                                           " Trump: " + reveal->trumpType.value_or(""));
    } else if (dynamic_cast<const CChallengeType*>(&message)) {
        QZLogger::info("CChallengeType", "Sending ChallengeType [Single,Double,Re-double] ..." + name);
    } else if (dynamic_cast<const CGameAck*>(&message)) {
        QZLogger::info("CGameAck", "Sending Game Ack msg " + name);
    } else if (dynamic_cast<const CAvatarInfo*>(&message)) {
        QZLogger::info("CAvatarInfo", "Sending AvatarInfo msg " + name);
    } else if (dynamic_cast<const CEmoteMsg*>(&message)) {
        QZLogger::info("CEmoteMsg", "Sending Emote Ack msg " + name);
    } else if (dynamic_cast<const CGameSkip*>(&message)) {
        // No command above builds this kind, so it gets here only when a caller passes it to
        // SendMessage directly.
        QZLogger::info("CGameSkip", "Sending Game Skip msg " + name);
    } else {
        QZLogger::error("Minigame", "qzn-game-client - !!! -> UnHandled : " + name);
    }
    Korvel_MG::Get().SendMessage(message);
}
