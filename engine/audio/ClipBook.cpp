#include "engine/audio/ClipBook.h"

#include <functional>
#include <map>
#include <mutex>

#include "engine/audio/Synth.h"

namespace engine {

namespace {

using namespace synth;

ClipPtr CardPlay() {
    Track t(0.16f);
    Noise(t, 0, 0.09f, 1800, 5200, 0.8f, 0.001f, 0.018f);
    Tone(t, {0, 0.07f, 160, 90, Wave::Sine, 0.5f, 0.002f, 0.02f});
    return Finish("CARD_PLAY", t, 0.7f);
}

ClipPtr CardDeal() {
    Track t(0.2f);
    Noise(t, 0, 0.18f, 900, 3000, 0.7f, 0.02f, 0.05f, 2500, 8000);
    return Finish("CARD_DEAL", t, 0.55f);
}

ClipPtr CardSort() {
    Track t(0.22f);
    for (int i = 0; i < 3; ++i) Noise(t, float(i) * 0.05f, 0.05f, 2500, 6500, 0.7f, 0.001f, 0.01f, 0, 0, unsigned(i + 3));
    return Finish("CARD_SORT", t, 0.55f);
}

ClipPtr Shuffle() {
    Track t(0.7f);
    Noise(t, 0, 0.65f, 1500, 6000, 0.15f, 0.05f, 0.3f);
    float at = 0.02f;
    for (int i = 0; at < 0.6f; ++i) {
        Noise(t, at, 0.03f, 2000, 7000, 0.6f, 0.001f, 0.008f, 0, 0, unsigned(i + 11));
        at += 0.028f + 0.012f * float((i * 7) % 3);
    }
    return Finish("SHUFFLE", t, 0.6f);
}

// Bids climb a semitone each, from C5 at 16: two chimes a fifth apart.
ClipPtr Bid(int bid) {
    Track t(0.5f);
    const float base = Semitone(3 + float(bid - 16));
    Bell(t, 0, base, 0.5f, 0.18f);
    Bell(t, 0.09f, base * 1.5f, 0.45f, 0.22f);
    return Finish("BID_" + std::to_string(bid), t, 0.7f);
}

ClipPtr Pass() {
    Track t(0.36f);
    Tone(t, {0, 0.16f, Semitone(7), 0, Wave::Triangle, 0.5f, 0.005f, 0.08f});
    Tone(t, {0.12f, 0.22f, Semitone(3), 0, Wave::Triangle, 0.5f, 0.005f, 0.1f});
    return Finish("PASS", t, 0.55f);
}

ClipPtr Hits(const std::string& name, std::initializer_list<float> steps) {
    Track t(0.22f * float(steps.size()) + 0.3f);
    float at = 0;
    for (float s : steps) {
        Tone(t, {at, 0.3f, Semitone(s), 0, Wave::Square, 0.35f, 0.003f, 0.09f});
        Tone(t, {at, 0.3f, Semitone(s - 12), 0, Wave::Sine, 0.4f, 0.003f, 0.12f});
        Noise(t, at, 0.04f, 200, 1200, 0.4f, 0.001f, 0.015f);
        at += 0.16f;
    }
    return Finish(name, t, 0.7f);
}

ClipPtr Chord(const std::string& name, float root, float length, Wave wave) {
    Track t(length + 0.05f);
    for (float s : {0.0f, 4.0f, 7.0f, 12.0f}) Tone(t, {0, length, Semitone(root + s), 0, wave, 0.25f, 0.008f, length / 3});
    Noise(t, 0, 0.05f, 3000, 9000, 0.2f, 0.001f, 0.02f);
    return Finish(name, t, 0.7f);
}

ClipPtr Single() {
    Track t(0.6f);
    Tone(t, {0, 0.5f, Semitone(-2), 0, Wave::Saw, 0.35f, 0.005f, 0.2f});
    Tone(t, {0, 0.5f, Semitone(10), 0, Wave::Sine, 0.3f, 0.005f, 0.2f});
    for (int i = 0; i < 4; ++i) Bell(t, 0.05f + float(i) * 0.06f, Semitone(22 + float(i) * 2), 0.12f, 0.1f);
    return Finish("SINGLE", t, 0.7f);
}

ClipPtr TrumpReveal() {
    Track t(0.9f, true);
    const float notes[] = {3, 7, 10, 15, 19};
    for (int i = 0; i < 5; ++i) Bell(t, float(i) * 0.07f, Semitone(notes[i]), 0.35f, 0.3f, float(i - 2) * 0.3f);
    Noise(t, 0, 0.7f, 5000, 12000, 0.08f, 0.2f, 0.3f);
    return Finish("TRUMP_REVEAL", t, 0.75f);
}

ClipPtr TrumpBreak() {
    Track t(0.7f);
    Noise(t, 0, 0.12f, 3000, 11000, 0.9f, 0.001f, 0.03f);
    Bell(t, 0.02f, Semitone(24), 0.4f, 0.15f);
    Tone(t, {0.05f, 0.5f, Semitone(12), Semitone(0), Wave::Triangle, 0.3f, 0.005f, 0.2f});
    return Finish("TRUMP_BREAK", t, 0.7f);
}

ClipPtr OhNo() {
    Track t(0.8f);
    Voice(t, 0, 0.3f, 330, 300, 'o', 0.5f, 0.2f);
    Voice(t, 0.32f, 0.42f, 300, 200, 'o', 0.5f, 0.4f);
    return Finish("OHNO", t, 0.7f);
}

ClipPtr Nehiii() {
    Track t(0.9f);
    Voice(t, 0, 0.15f, 260, 300, 'e', 0.5f);
    Voice(t, 0.14f, 0.7f, 420, 620, 'i', 0.5f, 1.2f);
    return Finish("NEHIII", t, 0.65f);
}

ClipPtr ClientTurn() {
    Track t(0.5f);
    Bell(t, 0, Semitone(12), 0.5f, 0.25f);
    Bell(t, 0.1f, Semitone(19), 0.35f, 0.25f);
    return Finish("CLIENT_TURN", t, 0.6f);
}

ClipPtr LoseMatch() {
    Track t(1.6f);
    const float steps[] = {-2, -3, -4};
    for (int i = 0; i < 3; ++i) Tone(t, {float(i) * 0.3f, 0.32f, Semitone(steps[i] - 5), 0, Wave::Saw, 0.4f, 0.02f, 0, 0.15f});
    Tone(t, {0.9f, 0.65f, Semitone(-10), 0, Wave::Saw, 0.4f, 0.02f, 0, 0.5f, 5});
    return Finish("LOSE_MATCH", t, 0.65f);
}

ClipPtr Fanfare(const std::string& name, float length) {
    Track t(length + 0.1f, true);
    const float notes[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i) {
        Tone(t, {float(i) * 0.12f, 0.2f, Semitone(notes[i]), 0, Wave::Square, 0.25f, 0.004f, 0.1f, 0, 5, -0.3f});
        Tone(t, {float(i) * 0.12f, 0.2f, Semitone(notes[i]), 0, Wave::Triangle, 0.3f, 0.004f, 0.12f, 0, 5, 0.3f});
    }
    const float chordAt = 0.5f, hold = length - chordAt;
    for (float s : {3.0f, 7.0f, 10.0f, 15.0f})
        Tone(t, {chordAt, hold, Semitone(s), 0, Wave::Triangle, 0.22f, 0.01f, hold / 2, 0.1f, 5, (s - 9) / 12});
    for (int i = 0; i < 6; ++i) Bell(t, chordAt + float(i) * 0.08f, Semitone(27 + float(i % 3) * 4), 0.1f, 0.15f, i % 2 ? 0.6f : -0.6f);
    return Finish(name, t, 0.75f);
}

ClipPtr ButtonClick() {
    Track t(0.05f);
    Noise(t, 0, 0.012f, 2000, 8000, 0.5f, 0.0005f, 0.004f);
    Tone(t, {0, 0.04f, 1900, 1500, Wave::Sine, 0.5f, 0.001f, 0.012f});
    return Finish("BUTTON_CLICK", t, 0.5f);
}

ClipPtr ConfettiCone() {
    Track t(1.0f, true);
    Tone(t, {0, 0.12f, 180, 60, Wave::Sine, 0.7f, 0.001f, 0.04f});
    Noise(t, 0, 0.15f, 600, 4000, 0.7f, 0.001f, 0.04f);
    for (int i = 0; i < 12; ++i)
        Bell(t, 0.1f + float(i) * 0.06f, Semitone(24 + float((i * 5) % 12)), 0.12f, 0.08f, float((i * 7) % 5 - 2) * 0.4f);
    return Finish("CONFETTI_CONE", t, 0.7f);
}

ClipPtr Coins() {
    Track t(0.75f);
    const float at[] = {0, 0.09f, 0.2f, 0.27f, 0.38f};
    for (int i = 0; i < 5; ++i) {
        Bell(t, at[i], 2100 + float(i % 3) * 350, 0.3f, 0.09f);
        Bell(t, at[i] + 0.004f, 3400 + float(i % 2) * 420, 0.18f, 0.06f);
    }
    return Finish("COINS", t, 0.6f);
}

ClipPtr Blip(const std::string& name, int count, float from, float to) {
    Track t(0.12f * float(count) + 0.05f);
    for (int i = 0; i < count; ++i) Tone(t, {float(i) * 0.11f, 0.09f, from, to, Wave::Sine, 0.5f, 0.003f, 0.03f});
    return Finish(name, t, 0.55f);
}

ClipPtr Swipe() {
    Track t(0.3f);
    Noise(t, 0, 0.28f, 500, 1500, 0.7f, 0.06f, 0.1f, 2500, 7000);
    return Finish("SWIPE", t, 0.5f);
}

ClipPtr ProgressBarFill() {
    Track t(0.9f);
    Tone(t, {0, 0.85f, 320, 1250, Wave::Triangle, 0.35f, 0.02f, 0, 0.25f, 14});
    return Finish("progressBarFill", t, 0.5f);
}

ClipPtr MedalSfx() {
    Track t(1.2f, true);
    for (float s : {3.0f, 7.0f, 10.0f}) Bell(t, 0, Semitone(s + 12), 0.3f, 0.45f, (s - 7) / 6);
    Noise(t, 0, 0.9f, 6000, 14000, 0.06f, 0.1f, 0.4f);
    return Finish("medalSFx", t, 0.7f);
}

ClipPtr EndShine() {
    Track t(0.9f, true);
    for (int i = 0; i < 8; ++i) Bell(t, float(i) * 0.05f, Semitone(27 + float(i) * 2), 0.12f, 0.12f, float(i % 4) * 0.4f - 0.6f);
    Noise(t, 0, 0.6f, 7000, 15000, 0.08f, 0.05f, 0.25f);
    return Finish("endShine", t, 0.6f);
}

ClipPtr MedalSlot() {
    Track t(0.3f);
    Tone(t, {0, 0.12f, 220, 110, Wave::Sine, 0.6f, 0.001f, 0.04f});
    Noise(t, 0.06f, 0.05f, 2500, 6000, 0.5f, 0.001f, 0.012f);
    Bell(t, 0.08f, 1760, 0.15f, 0.06f);
    return Finish("medalSlot", t, 0.6f);
}

ClipPtr Reaction(bool female, const std::string& reaction) {
    const float p = female ? 235 : 120;
    const std::string name = std::string(female ? "female/" : "male/") + reaction;
    if (reaction == "laughing") {
        Track t(0.85f);
        for (int i = 0; i < 4; ++i) Voice(t, float(i) * 0.18f, 0.12f, p * (1.25f - 0.05f * float(i)), p * 1.1f, 'a', 0.5f);
        return Finish(name, t, 0.7f);
    }
    if (reaction == "cry") {
        Track t(1.05f);
        Voice(t, 0, 1.0f, p * 1.5f, p * 0.95f, 'a', 0.5f, 1.0f);
        return Finish(name, t, 0.65f);
    }
    if (reaction == "smile") {
        Track t(0.5f);
        Voice(t, 0, 0.18f, p, p * 1.05f, 'u', 0.5f);
        Voice(t, 0.22f, 0.24f, p * 1.1f, p * 1.35f, 'u', 0.5f);
        return Finish(name, t, 0.6f);
    }
    if (reaction == "surprise") {
        Track t(0.5f);
        Voice(t, 0, 0.45f, p * 1.1f, p * 1.8f, 'o', 0.5f);
        return Finish(name, t, 0.7f);
    }
    if (reaction == "angry") {
        Track t(0.6f);
        Voice(t, 0, 0.55f, p * 0.8f, p * 0.7f, 'e', 0.5f, 0, 0.9f);
        return Finish(name, t, 0.7f);
    }
    return nullptr;
}

using Maker = std::function<ClipPtr()>;

const std::vector<std::pair<std::string, Maker>>& Makers() {
    static const auto makers = [] {
        std::vector<std::pair<std::string, Maker>> m = {
            {"CARD_PLAY", CardPlay},
            {"CARD_DEAL", CardDeal},
            {"CARD_SORT", CardSort},
            {"SHUFFLE", Shuffle},
            {"PASS", Pass},
            {"DOUBLE", [] { return Hits("DOUBLE", {-5, 7}); }},
            {"REDOUBLE", [] { return Hits("REDOUBLE", {-5, 2, 7}); }},
            {"SET", [] { return Chord("SET", 3, 0.45f, Wave::Square); }},
            {"SINGLE", Single},
            {"TRUMP_REVEAL", TrumpReveal},
            {"TRUMP_BREAK", TrumpBreak},
            {"OHNO", OhNo},
            {"NEHIII", Nehiii},
            {"CLIENT_TURN", ClientTurn},
            {"LOSE_MATCH", LoseMatch},
            {"MATCH_WIN", [] { return Fanfare("MATCH_WIN", 1.5f); }},
            {"GAME_WIN", [] { return Fanfare("GAME_WIN", 1.0f); }},
            {"BUTTON_CLICK", ButtonClick},
            {"CONFETTI_CONE", ConfettiCone},
            {"COINS", Coins},
            {"CHAT", [] { return Blip("CHAT", 2, 380, 900); }},
            {"EMOTE", [] { return Blip("EMOTE", 1, 500, 1400); }},
            {"SWIPE", Swipe},
            {"progressBarFill", ProgressBarFill},
            {"medalSFx", MedalSfx},
            {"endShine", EndShine},
            {"medalSlot", MedalSlot},
        };
        for (int bid = 16; bid <= 28; ++bid) m.emplace_back("BID_" + std::to_string(bid), [bid] { return Bid(bid); });
        for (bool female : {false, true})
            for (const auto& r : ClipBook::Reactions())
                m.emplace_back(ClipBook::ReactionClip(female, r), [female, r] { return Reaction(female, r); });
        return m;
    }();
    return makers;
}

struct Store {
    std::mutex mutex;
    std::map<std::string, ClipPtr> clips;
};

Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

ClipPtr ClipBook::Get(const std::string& name) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (auto it = store.clips.find(name); it != store.clips.end()) return it->second;
    for (const auto& [n, make] : Makers())
        if (n == name) return store.clips[name] = make();
    return nullptr;
}

bool ClipBook::Has(const std::string& name) {
    for (const auto& m : Makers())
        if (m.first == name) return true;
    return false;
}

const std::vector<std::string>& ClipBook::Names() {
    static const auto names = [] {
        std::vector<std::string> n;
        for (const auto& m : Makers()) n.push_back(m.first);
        return n;
    }();
    return names;
}

const std::vector<std::string>& ClipBook::Reactions() {
    static const std::vector<std::string> reactions = {"laughing", "cry", "smile", "surprise", "angry"};
    return reactions;
}

std::string ClipBook::BidClip(int bid) { return bid >= 16 && bid <= 28 ? "BID_" + std::to_string(bid) : std::string(); }

std::string ClipBook::ReactionClip(bool female, const std::string& reaction) {
    return std::string(female ? "female/" : "male/") + reaction;
}

void ClipBook::Clear() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.clips.clear();
}

}  // namespace engine
