/*
 * Declares the shared factory through which table code turns a player's command into a typed
 * message. A caller gets the instance from Get(), picks the method for the command and receives a
 * unique_ptr, so sending or dropping the message is the caller's part. The methods are const and
 * independent, and need no order of calls.
 */
#pragma once
// Builds the card game's client room messages from a table command and the sender's identity values. It holds no
// state, checks nothing and sends nothing.

#include <memory>
#include <string>

#include "gameserver/messages/ClientMessages.h"

// Each method has its own return type, so a message cannot be mistaken for another kind once it is
// built.
class MessageTranslator {
public:
    // Returns the same object on each call; the reference may be kept for the life of the process.
    static MessageTranslator& Get();

    // The amount is not checked against a range, so the caller must bring a valid bid.
    std::unique_ptr<mg::common::CBidWar> TranslateBidWar(const std::string& pid, const std::string& gameId,
                                                         const std::string& roomId, int bidAmount) const;
    std::unique_ptr<mg::common::CTrumpSelected> TrumpSelection(const std::string& pid, const std::string& gameId,
                                                               const std::string& roomId,
                                                               const std::string& trumpSelection) const;
    // The card is a reference, so there is no way to ask for a turn without one.
    std::unique_ptr<mg::common::CTurnInformation> TranslateTurnInformation(const std::string& pid,
                                                                           const std::string& gameId,
                                                                           const std::string& roomId,
                                                                           const mg::common::ICard& cardPlayed) const;
    std::unique_ptr<mg::common::CChallengeType> TranslateChallengeType(const std::string& pid,
                                                                       const std::string& gameId,
                                                                       const std::string& roomId,
                                                                       const std::string& challenge) const;
    std::unique_ptr<mg::common::CTrumpReveal> TranslateTrumpReveal(const std::string& pid, const std::string& gameId,
                                                                   const std::string& roomId,
                                                                   const std::string& trumpType) const;
    /// The game id comes first here.
    std::unique_ptr<mg::common::CEmoteMsg> TranslateEmoteMsg(const std::string& gameId, const std::string& srcPid,
                                                             const std::string& roomId,
                                                             const std::string& emoteSelected) const;
    // The avatar index comes before the frame index.
    std::unique_ptr<mg::common::CAvatarInfo> TranslateAvatarInfo(const std::string& pid, const std::string& gameId,
                                                                 const std::string& roomId, int avatarIndex,
                                                                 int frameIndex) const;
    /// Takes the room id before the sender's pid and hands them to the message the other way round.
    std::unique_ptr<mg::common::CGiftMsg> TranslateGiftMsg(const std::string& gameId, const std::string& roomId,
                                                           const std::string& srcPid, const std::string& targetPid,
                                                           const std::string& giftSelected) const;
    // Expects game, sender, room. Arguments in the order of TranslateBidWar would compile here,
    // but with pid and game id exchanged.
    std::unique_ptr<mg::common::CGameSkip> TranslateGameSkipMsg(const std::string& gameId, const std::string& srcPid,
                                                                const std::string& roomId) const;

private:
    // Private, so that outside code cannot construct a translator of its own and goes through
    // Get().
    MessageTranslator() = default;
};
