/*
 * Wraps the arguments of a table command in a new client message and gives the caller sole
 * ownership of it. The ids and pids are all plain strings, so a swapped pair compiles without
 * complaint and the order of arguments is what to check in a change. Bids, trump, turns,
 * challenges and avatars put the sender's pid first; emotes, gifts and skips put the game id
 * first.
 */
#include "gameserver/room/MessageTranslator.h"

using namespace mg::common;

MessageTranslator& MessageTranslator::Get() {
    // Never deleted, so no destructor runs at exit and code that runs during static destruction
    // can still call Get().
    static MessageTranslator* _instance = new MessageTranslator();  // lives until the process ends
    return *_instance;
}

std::unique_ptr<CBidWar> MessageTranslator::TranslateBidWar(const std::string& pid, const std::string& gameId,
                                                            const std::string& roomId, int bidAmount) const {
    return std::make_unique<CBidWar>(pid, gameId, roomId, bidAmount);
}

// Takes the same four strings as TranslateTrumpReveal but builds a different message type, so the
// choice of method alone tells a selection from a reveal.
std::unique_ptr<CTrumpSelected> MessageTranslator::TrumpSelection(const std::string& pid, const std::string& gameId,
                                                                  const std::string& roomId,
                                                                  const std::string& trumpSelection) const {
    return std::make_unique<CTrumpSelected>(pid, gameId, roomId, trumpSelection);
}

std::unique_ptr<CTurnInformation> MessageTranslator::TranslateTurnInformation(const std::string& pid,
                                                                              const std::string& gameId,
                                                                              const std::string& roomId,
                                                                              const ICard& cardPlayed) const {
    return std::make_unique<CTurnInformation>(pid, gameId, roomId, cardPlayed);
}

std::unique_ptr<CChallengeType> MessageTranslator::TranslateChallengeType(const std::string& pid,
                                                                          const std::string& gameId,
                                                                          const std::string& roomId,
                                                                          const std::string& challenge) const {
    // The challenge text goes in as given; it is not compared with a list of known values.
    return std::make_unique<CChallengeType>(pid, gameId, roomId, challenge);
}

std::unique_ptr<CTrumpReveal> MessageTranslator::TranslateTrumpReveal(const std::string& pid, const std::string& gameId,
                                                                      const std::string& roomId,
                                                                      const std::string& trumpType) const {
    return std::make_unique<CTrumpReveal>(pid, gameId, roomId, trumpType);
}

std::unique_ptr<CEmoteMsg> MessageTranslator::TranslateEmoteMsg(const std::string& gameId, const std::string& srcPid,
                                                                const std::string& roomId,
                                                                const std::string& emoteSelected) const {
    return std::make_unique<CEmoteMsg>(gameId, srcPid, roomId, emoteSelected);
}

std::unique_ptr<CAvatarInfo> MessageTranslator::TranslateAvatarInfo(const std::string& pid, const std::string& gameId,
                                                                    const std::string& roomId, int avatarIndex,
                                                                    int frameIndex) const {
    // Avatar and frame are both ints, so exchanging them would not be noticed by the compiler.
    return std::make_unique<CAvatarInfo>(pid, gameId, roomId, avatarIndex, frameIndex);
}

std::unique_ptr<CGiftMsg> MessageTranslator::TranslateGiftMsg(const std::string& gameId, const std::string& roomId,
                                                              const std::string& srcPid, const std::string& targetPid,
                                                              const std::string& giftSelected) const {
    // The second and third arguments change places on purpose: a call with ("g", "r", "p1", "p2",
    // "rose") builds the message from ("g", "p1", "r", "p2", "rose").
    return std::make_unique<CGiftMsg>(gameId, srcPid, roomId, targetPid, giftSelected);
}

std::unique_ptr<CGameSkip> MessageTranslator::TranslateGameSkipMsg(const std::string& gameId, const std::string& srcPid,
                                                                   const std::string& roomId) const {
    // Same leading order as the emote message: game, sender, room.
    return std::make_unique<CGameSkip>(gameId, srcPid, roomId);
}
