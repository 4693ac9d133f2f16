#pragma once
// Every sound the game plays, synthesised when first played (no sound files ship with the game): a run that
// plays nothing makes nothing.
//
// Clip names:
//   CARD_PLAY CARD_DEAL CARD_SORT SHUFFLE                      cards on the table
//   BID_16 .. BID_28                                           the 13 bid calls (see BidClip)
//   PASS DOUBLE REDOUBLE SET SINGLE                            calls and challenges
//   TRUMP_REVEAL TRUMP_BREAK OHNO NEHIII                       table moments
//   CLIENT_TURN LOSE_MATCH MATCH_WIN GAME_WIN                  turns and results
//   BUTTON_CLICK CONFETTI_CONE COINS CHAT EMOTE SWIPE          interface
//   progressBarFill medalSFx endShine medalSlot                achievements
//   male/<reaction>, female/<reaction>                          reactions: laughing cry smile surprise angry

#include <stop_token>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipBook {
public:
    /// The clip of that name, made once (its samples when first read); null for a name the book does not know.
    static ClipPtr Get(const std::string& name);
    /// Makes the samples of every clip ahead of their first play, until done or asked to stop (for a worker).
    static void Prepare(std::stop_token stop);
    static bool Has(const std::string& name);
    static const std::vector<std::string>& Names();
    static const std::vector<std::string>& Reactions();
    /// "BID_<bid>" for 16..28, else an empty name.
    static std::string BidClip(int bid);
    /// "male/<reaction>" or "female/<reaction>".
    static std::string ReactionClip(bool female, const std::string& reaction);
    static void Clear();
};

}  // namespace engine
