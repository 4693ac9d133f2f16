/*
 * Decides which emotes appear at the table and keeps the seats' moods. Requests by tag or name
 * resolve to an emote, pass a chance gate unless immediate, and reach BroadcastMessage, which
 * holds emojiSequenceRunning until the show ends. AfterShow then may schedule a reaction, which
 * comes back through ShowEmotionByName. Random choices go through Draw, so a scripted source
 * controls them in call order.
 */
#include "app/chat/ChatManager.h"

#include <algorithm>
#include <utility>

#include "app/util/GameRandom.h"
#include "engine/storage/Log.h"

namespace CHAT_SYSTEM {

namespace {
// Chance gates of emotes that are not forced: a draw above these shows the emote.
constexpr float kShowGate = 0.75f;
constexpr float kMoodShowGate = 0.95f;
constexpr float kCalmHappyGate = 0.65f;
}  // namespace

void ChatManager::Awake() {
    instance.Claim(this);
}

void ChatManager::OnDestroy() {
    instance.Release(this);
}

float ChatManager::Draw() {
    // The clamp holds a scripted source to the range that Pick and the gates expect.
    const float x = RandomDraw ? RandomDraw() : Korvel::GameRandom::Range(0.0f, 1.0f);
    return std::clamp(x, 0.0f, 1.0f);
}

int ChatManager::Pick(int count) {
    if (count <= 1) return 0;
    // A draw of exactly 1 would give index 3 of 3, so the result is capped at 2. A single choice
    // returns above without using a draw.
    return std::min(count - 1, static_cast<int>(Draw() * static_cast<float>(count)));
}

void ChatManager::AssignPlayersToChat(const std::vector<IPlayerChat*>& seats) {
    if (!players.empty()) return;
    for (IPlayerChat* seat : seats) players.emplace_back(seat);
}

void ChatManager::AssignClientPlayer(IPlayerChat* player) {
    if (EmotePanel) EmotePanel->AssignPlayer(player);
    ClientPlayer = player;
}

bool ChatManager::IsAllowedToBroadcast() const {
    return !m_AllowMultipleAtATime && emojiSequenceRunning;
}

void ChatManager::ShowEmotionByTag(IPlayerChat* sender, EmotionIDs tag, bool askReaction, bool immediate,
                                   bool adjustEmotion) {
    if (!sender) return;
    std::string emote;
    // The client player's emote stays empty here, so a tag can change that seat's mood but shows
    // nothing.
    if (!sender->IsClientPlayer())
        if (ChatVisual* visual = sender->GetChatVisual()) emote = visual->GetEmotions(tag);
    // The immediate test comes first, so a forced emote uses no draw.
    if (!emote.empty() && (immediate || Draw() > kShowGate)) BroadcastMessage(emote, sender, askReaction);
    // The mood moves even when the gate held the emote back.
    if (adjustEmotion) AdjustPlayersEmotion(sender, tag, 1, true, false, false);
}

void ChatManager::ShowEmotionByName(IPlayerChat* sender, const std::string& name, bool askReaction, bool immediate) {
    if (!sender) return;
    std::string emote = name;
    if (emote.empty() && !sender->IsClientPlayer())
        if (ChatVisual* visual = sender->GetChatVisual())
            emote = visual->GetEmotions(EvaluateEmotion(sender->GetEmotions()));
    if (!emote.empty() && (immediate || Draw() > kShowGate)) BroadcastMessage(emote, sender, askReaction);
}

void ChatManager::AdjustPlayersEmotion(IPlayerChat* seat, EmotionIDs tag, int amount, bool changeOpposites,
                                       bool showEmotion, bool immediate) {
    if (!seat) return;
    EmotionValues values = seat->GetEmotions();
    values.Of(tag) += amount;
    if (changeOpposites) {
        // Emotions on the other side of the light split lose what the tag gains. With amount 1, a
        // tag at 2 rises to 3 and an opposite at 0 falls to -1, which the next loop lifts back to
        // 0.
        for (EmotionIDs other : kAllEmotions)
            if (IsLight(other) != IsLight(tag)) values.Of(other) -= amount;
    }
    for (EmotionIDs id : kAllEmotions) values.Of(id) = std::max(0, values.Of(id));
    seat->SetEmotions(values);
    // Here immediate skips only this gate. Otherwise a draw must pass 0.95 and then 0.75 in
    // ShowEmotionByName, about 0.05 * 0.25 = 1.25% of calls.
    if (showEmotion && (immediate || Draw() > kMoodShowGate)) ShowEmotionByName(seat, "", false, false);
}

void ChatManager::BroadcastMessage(const std::string& emote, IPlayerChat* sender, bool getReaction) {
    if (IsAllowedToBroadcast()) return;
    ChatVisual* visual = sender ? sender->GetChatVisual() : nullptr;
    if (!visual) {
        engine::Debug::LogWarning("Emote '" + emote + "' has no seat view to show at");
        return;
    }
    // The flag is set before the show starts, because a show that ends at once runs AfterShow
    // inside ShowEmote; setting it afterwards would leave it stuck on.
    emojiSequenceRunning = true;
    engine::Handle<ChatManager> self = this;
    const ChatSeat from = sender;
    const bool started = visual->ShowEmote(emote, [self, from, getReaction] {
        if (self) self->AfterShow(from, getReaction);
    });
    // A show that never starts never ends: the flag must not wait for it, or every later emote is dropped.
    if (!started) emojiSequenceRunning = false;
}

void ChatManager::AfterShow(ChatSeat sender, bool getReaction) {
    std::vector<ChatSeat> candidates;
    // Destroyed seats, the sender and the client player cannot react.
    for (const ChatSeat& seat : players)
        if (seat && seat.get() != sender.get() && seat.get() != ClientPlayer.get()) candidates.push_back(seat);
    // With the default 0.77 about 23% of shows pass. The reaction must still pass the 0.75 gate
    // when it fires, and it asks for no further reaction, so chains end there.
    if (getReaction && !candidates.empty() && Draw() >= m_ReactionChance) {
        const float delay = Draw() * m_MaxDelay;
        // With two candidates a draw of 0.6 gives 1.2, so the second one reacts.
        const ChatSeat reactor = candidates[Pick(static_cast<int>(candidates.size()))];
        engine::Handle<ChatManager> self = this;
        StartRoutine(DelayedAction(
            [self, reactor] {
                if (self && reactor) self->ShowEmotionByName(reactor.get(), "", false, false);
            },
            delay));
    }
    // Cleared now, not after the delay, so other emotes can show meanwhile; a reaction that fires
    // during one is dropped unless overlapping is allowed.
    emojiSequenceRunning = false;
}

EmotionIDs ChatManager::EvaluateEmotion(const EmotionValues& values) {
    int most = 0;
    for (EmotionIDs id : kAllEmotions) most = std::max(most, values.Of(id));
    std::vector<EmotionIDs> candidates;
    // With no mood above zero, HAPPY joins the list on 35% of draws. It is then one of three, so
    // it comes out about 12% of the time, and ANGRY and SARCASTIC about 44% each.
    if (most <= 0) {
        if (Draw() > kCalmHappyGate) candidates.push_back(EmotionIDs::HAPPY);
        candidates.push_back(EmotionIDs::ANGRY);
        candidates.push_back(EmotionIDs::SARCASTIC);
    } else {
        // Emotions tied for the highest value all enter the list, and one draw settles the tie.
        for (EmotionIDs id :
             {EmotionIDs::SAD, EmotionIDs::ANGRY, EmotionIDs::HAPPY, EmotionIDs::ANNOYED, EmotionIDs::SARCASTIC})
            if (values.Of(id) == most) candidates.push_back(id);
    }
    return candidates[Pick(static_cast<int>(candidates.size()))];
}

engine::Routine ChatManager::DelayedAction(std::function<void()> callback, float seconds) {
    return engine::WaitThenCall(seconds, std::move(callback));
}

}  // namespace CHAT_SYSTEM
