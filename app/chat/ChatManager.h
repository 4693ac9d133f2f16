#pragma once
// The table's emote traffic: shows one seat's emote at a time, lets the bots react to another seat's emote after
// a short random delay, and keeps each bot's mood, which the deal engine moves after tricks and the pair.

#include <functional>
#include <string>
#include <vector>

#include "app/chat/ChatSeat.h"
#include "app/chat/ChatVisual.h"
#include "app/chat/EmojiPanel.h"
#include "app/chat/EmotionValues.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/routine/Routine.h"

namespace CHAT_SYSTEM {

class ChatManager : public engine::Behaviour {
public:
    static inline engine::SceneInstance<ChatManager> instance;

    engine::Handle<EmojiPanel> EmotePanel;
    bool m_AllowMultipleAtATime = false;
    /// A reaction needs a draw at or above this.
    float m_ReactionChance = 0.77f;
    /// Seconds; the upper bound of a reaction's delay.
    float m_MaxDelay = 1;
    std::vector<ChatSeat> players;
    ChatSeat ClientPlayer;
    std::vector<engine::Handle<ChatVisual>> ChatVisuals;
    bool emojiSequenceRunning = false;
    /// Every even draw in [0, 1] the manager makes; the game's random source unless a test scripts it.
    std::function<float()> RandomDraw;

    const std::vector<ChatSeat>& ChatPlayers() const { return players; }

    /// Takes the seats only while none are kept; later lists are ignored.
    void AssignPlayersToChat(const std::vector<IPlayerChat*>& seats);
    /// Wires the emote panel to the player's seat.
    void AssignClientPlayer(IPlayerChat* player);
    /// True when a broadcast must be refused now: one is on show and overlapping is off.
    virtual bool IsAllowedToBroadcast() const;

    void ShowEmotionByTag(IPlayerChat* sender, EmotionIDs tag, bool askReaction, bool immediate, bool adjustEmotion);
    /// An emote by name; with an empty name a bot picks one from its mood.
    void ShowEmotionByName(IPlayerChat* sender, const std::string& name, bool askReaction, bool immediate);
    void AdjustPlayersEmotion(IPlayerChat* seat, EmotionIDs tag, int amount, bool changeOpposites, bool showEmotion,
                              bool immediate);
    /// Shows the emote at the sender's seat; when its show ends a bot may react. Dropped while another is on show.
    void BroadcastMessage(const std::string& emote, IPlayerChat* sender, bool getReaction);
    /// The mood a seat with these values expresses.
    EmotionIDs EvaluateEmotion(const EmotionValues& values);
    engine::Routine DelayedAction(std::function<void()> callback, float seconds);

private:
    void Awake() override;
    void OnDestroy() override;
    float Draw();
    /// An index in 0..count-1 from one even draw.
    int Pick(int count);
    void AfterShow(ChatSeat sender, bool getReaction);
};

}  // namespace CHAT_SYSTEM
