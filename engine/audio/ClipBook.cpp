#include "engine/audio/ClipBook.h"

#include <functional>
#include <map>
#include <mutex>

#include "engine/audio/Synth.h"

namespace engine {

namespace {

using namespace synth;

struct Shape {
    float seconds;
    bool stereo = false;
};

// A clip of that shape whose samples `draw` makes when they are first read.
ClipPtr Lazy(const std::string& name, float peak, Shape shape, std::function<void(Track&)> draw) {
    return std::make_shared<AudioClip>(name, shape.stereo ? 2 : 1, Track::Frames(shape.seconds), [=] {
        Track t(shape.seconds, shape.stereo);
        draw(t);
        return Pcm(t, peak);
    });
}

ClipPtr CardPlay() {
    return Lazy("CARD_PLAY", 0.7f, {0.16f}, [=](Track& t) {
        Noise(t, 0, 0.09f, 1800, 5200, 0.8f, 0.001f, 0.018f);
        Tone(t, {0, 0.07f, 160, 90, Wave::Sine, 0.5f, 0.002f, 0.02f});
    });
}

ClipPtr CardDeal() {
    return Lazy("CARD_DEAL", 0.55f, {0.2f},
                [=](Track& t) { Noise(t, 0, 0.18f, 900, 3000, 0.7f, 0.02f, 0.05f, 2500, 8000); });
}

ClipPtr CardSort() {
    return Lazy("CARD_SORT", 0.55f, {0.22f}, [=](Track& t) {
        for (int i = 0; i < 3; ++i)
            Noise(t, float(i) * 0.05f, 0.05f, 2500, 6500, 0.7f, 0.001f, 0.01f, 0, 0, unsigned(i + 3));
    });
}

ClipPtr Shuffle() {
    return Lazy("SHUFFLE", 0.6f, {0.7f}, [=](Track& t) {
        Noise(t, 0, 0.65f, 1500, 6000, 0.15f, 0.05f, 0.3f);
        float at = 0.02f;
        for (int i = 0; at < 0.6f; ++i) {
            Noise(t, at, 0.03f, 2000, 7000, 0.6f, 0.001f, 0.008f, 0, 0, unsigned(i + 11));
            at += 0.028f + 0.012f * float((i * 7) % 3);
        }
    });
}

// Bids climb a semitone each, from C5 at 16: two chimes a fifth apart.
ClipPtr Bid(int bid) {
    return Lazy("BID_" + std::to_string(bid), 0.7f, {0.5f}, [=](Track& t) {
        const float base = Semitone(3 + float(bid - 16));
        Bell(t, 0, base, 0.5f, 0.18f);
        Bell(t, 0.09f, base * 1.5f, 0.45f, 0.22f);
    });
}

ClipPtr Pass() {
    return Lazy("PASS", 0.55f, {0.36f}, [=](Track& t) {
        Tone(t, {0, 0.16f, Semitone(7), 0, Wave::Triangle, 0.5f, 0.005f, 0.08f});
        Tone(t, {0.12f, 0.22f, Semitone(3), 0, Wave::Triangle, 0.5f, 0.005f, 0.1f});
    });
}

ClipPtr Hits(const std::string& name, std::vector<float> steps) {
    return Lazy(name, 0.7f, {0.22f * float(steps.size()) + 0.3f}, [=](Track& t) {
        float at = 0;
        for (float s : steps) {
            Tone(t, {at, 0.3f, Semitone(s), 0, Wave::Square, 0.35f, 0.003f, 0.09f});
            Tone(t, {at, 0.3f, Semitone(s - 12), 0, Wave::Sine, 0.4f, 0.003f, 0.12f});
            Noise(t, at, 0.04f, 200, 1200, 0.4f, 0.001f, 0.015f);
            at += 0.16f;
        }
    });
}

ClipPtr Chord(const std::string& name, float root, float length, Wave wave) {
    return Lazy(name, 0.7f, {length + 0.05f}, [=](Track& t) {
        for (float s : {0.0f, 4.0f, 7.0f, 12.0f})
            Tone(t, {0, length, Semitone(root + s), 0, wave, 0.25f, 0.008f, length / 3});
        Noise(t, 0, 0.05f, 3000, 9000, 0.2f, 0.001f, 0.02f);
    });
}

ClipPtr Single() {
    return Lazy("SINGLE", 0.7f, {0.6f}, [=](Track& t) {
        Tone(t, {0, 0.5f, Semitone(-2), 0, Wave::Saw, 0.35f, 0.005f, 0.2f});
        Tone(t, {0, 0.5f, Semitone(10), 0, Wave::Sine, 0.3f, 0.005f, 0.2f});
        for (int i = 0; i < 4; ++i) Bell(t, 0.05f + float(i) * 0.06f, Semitone(22 + float(i) * 2), 0.12f, 0.1f);
    });
}

ClipPtr TrumpReveal() {
    return Lazy("TRUMP_REVEAL", 0.75f, {0.9f, true}, [=](Track& t) {
        const float notes[] = {3, 7, 10, 15, 19};
        for (int i = 0; i < 5; ++i) Bell(t, float(i) * 0.07f, Semitone(notes[i]), 0.35f, 0.3f, float(i - 2) * 0.3f);
        Noise(t, 0, 0.7f, 5000, 12000, 0.08f, 0.2f, 0.3f);
    });
}

ClipPtr TrumpBreak() {
    return Lazy("TRUMP_BREAK", 0.7f, {0.7f}, [=](Track& t) {
        Noise(t, 0, 0.12f, 3000, 11000, 0.9f, 0.001f, 0.03f);
        Bell(t, 0.02f, Semitone(24), 0.4f, 0.15f);
        Tone(t, {0.05f, 0.5f, Semitone(12), Semitone(0), Wave::Triangle, 0.3f, 0.005f, 0.2f});
    });
}

ClipPtr OhNo() {
    return Lazy("OHNO", 0.7f, {0.8f}, [=](Track& t) {
        Voice(t, 0, 0.3f, 330, 300, 'o', 0.5f, 0.2f);
        Voice(t, 0.32f, 0.42f, 300, 200, 'o', 0.5f, 0.4f);
    });
}

ClipPtr Nehiii() {
    return Lazy("NEHIII", 0.65f, {0.9f}, [=](Track& t) {
        Voice(t, 0, 0.15f, 260, 300, 'e', 0.5f);
        Voice(t, 0.14f, 0.7f, 420, 620, 'i', 0.5f, 1.2f);
    });
}

ClipPtr ClientTurn() {
    return Lazy("CLIENT_TURN", 0.6f, {0.5f}, [=](Track& t) {
        Bell(t, 0, Semitone(12), 0.5f, 0.25f);
        Bell(t, 0.1f, Semitone(19), 0.35f, 0.25f);
    });
}

ClipPtr LoseMatch() {
    return Lazy("LOSE_MATCH", 0.65f, {1.6f}, [=](Track& t) {
        const float steps[] = {-2, -3, -4};
        for (int i = 0; i < 3; ++i)
            Tone(t, {float(i) * 0.3f, 0.32f, Semitone(steps[i] - 5), 0, Wave::Saw, 0.4f, 0.02f, 0, 0.15f});
        Tone(t, {0.9f, 0.65f, Semitone(-10), 0, Wave::Saw, 0.4f, 0.02f, 0, 0.5f, 5});
    });
}

ClipPtr Fanfare(const std::string& name, float length) {
    return Lazy(name, 0.75f, {length + 0.1f, true}, [=](Track& t) {
        const float notes[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) {
            Tone(t, {float(i) * 0.12f, 0.2f, Semitone(notes[i]), 0, Wave::Square, 0.25f, 0.004f, 0.1f, 0, 5, -0.3f});
            Tone(t, {float(i) * 0.12f, 0.2f, Semitone(notes[i]), 0, Wave::Triangle, 0.3f, 0.004f, 0.12f, 0, 5, 0.3f});
        }
        const float chordAt = 0.5f, hold = length - chordAt;
        for (float s : {3.0f, 7.0f, 10.0f, 15.0f})
            Tone(t, {chordAt, hold, Semitone(s), 0, Wave::Triangle, 0.22f, 0.01f, hold / 2, 0.1f, 5, (s - 9) / 12});
        for (int i = 0; i < 6; ++i)
            Bell(t, chordAt + float(i) * 0.08f, Semitone(27 + float(i % 3) * 4), 0.1f, 0.15f, i % 2 ? 0.6f : -0.6f);
    });
}

ClipPtr ButtonClick() {
    return Lazy("BUTTON_CLICK", 0.5f, {0.05f}, [=](Track& t) {
        Noise(t, 0, 0.012f, 2000, 8000, 0.5f, 0.0005f, 0.004f);
        Tone(t, {0, 0.04f, 1900, 1500, Wave::Sine, 0.5f, 0.001f, 0.012f});
    });
}

ClipPtr ConfettiCone() {
    return Lazy("CONFETTI_CONE", 0.7f, {1.0f, true}, [=](Track& t) {
        Tone(t, {0, 0.12f, 180, 60, Wave::Sine, 0.7f, 0.001f, 0.04f});
        Noise(t, 0, 0.15f, 600, 4000, 0.7f, 0.001f, 0.04f);
        for (int i = 0; i < 12; ++i)
            Bell(t, 0.1f + float(i) * 0.06f, Semitone(24 + float((i * 5) % 12)), 0.12f, 0.08f,
                 float((i * 7) % 5 - 2) * 0.4f);
    });
}

ClipPtr Coins() {
    return Lazy("COINS", 0.6f, {0.75f}, [=](Track& t) {
        const float at[] = {0, 0.09f, 0.2f, 0.27f, 0.38f};
        for (int i = 0; i < 5; ++i) {
            Bell(t, at[i], 2100 + float(i % 3) * 350, 0.3f, 0.09f);
            Bell(t, at[i] + 0.004f, 3400 + float(i % 2) * 420, 0.18f, 0.06f);
        }
    });
}

ClipPtr Blip(const std::string& name, int count, float from, float to) {
    return Lazy(name, 0.55f, {0.12f * float(count) + 0.05f}, [=](Track& t) {
        for (int i = 0; i < count; ++i) Tone(t, {float(i) * 0.11f, 0.09f, from, to, Wave::Sine, 0.5f, 0.003f, 0.03f});
    });
}

ClipPtr Swipe() {
    return Lazy("SWIPE", 0.5f, {0.3f}, [=](Track& t) { Noise(t, 0, 0.28f, 500, 1500, 0.7f, 0.06f, 0.1f, 2500, 7000); });
}

ClipPtr ProgressBarFill() {
    return Lazy("progressBarFill", 0.5f, {0.9f}, [=](Track& t) {
        Tone(t, {0, 0.85f, 320, 1250, Wave::Triangle, 0.35f, 0.02f, 0, 0.25f, 14});
    });
}

ClipPtr MedalSfx() {
    return Lazy("medalSFx", 0.7f, {1.2f, true}, [=](Track& t) {
        for (float s : {3.0f, 7.0f, 10.0f}) Bell(t, 0, Semitone(s + 12), 0.3f, 0.45f, (s - 7) / 6);
        Noise(t, 0, 0.9f, 6000, 14000, 0.06f, 0.1f, 0.4f);
    });
}

ClipPtr EndShine() {
    return Lazy("endShine", 0.6f, {0.9f, true}, [=](Track& t) {
        for (int i = 0; i < 8; ++i)
            Bell(t, float(i) * 0.05f, Semitone(27 + float(i) * 2), 0.12f, 0.12f, float(i % 4) * 0.4f - 0.6f);
        Noise(t, 0, 0.6f, 7000, 15000, 0.08f, 0.05f, 0.25f);
    });
}

ClipPtr MedalSlot() {
    return Lazy("medalSlot", 0.6f, {0.3f}, [=](Track& t) {
        Tone(t, {0, 0.12f, 220, 110, Wave::Sine, 0.6f, 0.001f, 0.04f});
        Noise(t, 0.06f, 0.05f, 2500, 6000, 0.5f, 0.001f, 0.012f);
        Bell(t, 0.08f, 1760, 0.15f, 0.06f);
    });
}

ClipPtr Reaction(bool female, const std::string& reaction) {
    const float p = female ? 235 : 120;
    const std::string name = std::string(female ? "female/" : "male/") + reaction;
    if (reaction == "laughing") {
        return Lazy(name, 0.7f, {0.85f}, [=](Track& t) {
            for (int i = 0; i < 4; ++i)
                Voice(t, float(i) * 0.18f, 0.12f, p * (1.25f - 0.05f * float(i)), p * 1.1f, 'a', 0.5f);
        });
    }
    if (reaction == "cry") {
        return Lazy(name, 0.65f, {1.05f}, [=](Track& t) { Voice(t, 0, 1.0f, p * 1.5f, p * 0.95f, 'a', 0.5f, 1.0f); });
    }
    if (reaction == "smile") {
        return Lazy(name, 0.6f, {0.5f}, [=](Track& t) {
            Voice(t, 0, 0.18f, p, p * 1.05f, 'u', 0.5f);
            Voice(t, 0.22f, 0.24f, p * 1.1f, p * 1.35f, 'u', 0.5f);
        });
    }
    if (reaction == "surprise") {
        return Lazy(name, 0.7f, {0.5f}, [=](Track& t) { Voice(t, 0, 0.45f, p * 1.1f, p * 1.8f, 'o', 0.5f); });
    }
    if (reaction == "angry") {
        return Lazy(name, 0.7f, {0.6f}, [=](Track& t) { Voice(t, 0, 0.55f, p * 0.8f, p * 0.7f, 'e', 0.5f, 0, 0.9f); });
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
            {"DOUBLE",
             [] {
                 return Hits("DOUBLE", {-5, 7});
             }},
            {"REDOUBLE",
             [] {
                 return Hits("REDOUBLE", {-5, 2, 7});
             }},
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

void ClipBook::Prepare(std::stop_token stop) {
    for (const auto& name : Names()) {
        if (stop.stop_requested()) return;
        if (const ClipPtr clip = Get(name)) clip->samples();
    }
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

std::string ClipBook::BidClip(int bid) {
    return bid >= 16 && bid <= 28 ? "BID_" + std::to_string(bid) : std::string();
}

std::string ClipBook::ReactionClip(bool female, const std::string& reaction) {
    return std::string(female ? "female/" : "male/") + reaction;
}

void ClipBook::Clear() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.clips.clear();
}

}  // namespace engine
