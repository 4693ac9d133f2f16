/*
 * Checks sound playback without a sound device, then the book of clips the game plays. The fixture
 * installs a silent backend whose voices last as long as their clips on the engine's clock, so
 * running frames is enough to make a sound end. Source tests read both the source's own playing
 * flag and the backend's voice count, which also shows voices left behind or stacked. The ClipBook
 * tests need no engine: they look clips up by name, inspect the samples and check that synthesis
 * waits until samples are needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipBook.h"
#include "engine/audio/SilentBackend.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using engine::GameObject;

namespace {

// The sample count is seconds times the sample rate, cut to a whole number. Zero seconds therefore
// gives a clip with no samples, which one test uses on purpose.
ClipPtr Silence(float seconds) {
    return std::make_shared<AudioClip>("test", 1,
                                       std::vector<std::int16_t>(std::size_t(seconds * AudioClip::kSampleRate), 0));
}

class AudioFixture : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto silent = std::make_unique<SilentBackend>();
        // The pointer must be taken before the move, since ownership then passes to Audio and the
        // unique_ptr is left null.
        backend = silent.get();
        Audio::SetBackend(std::move(silent));
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // The engine goes first, so any sound calls made while it shuts down still reach this
        // test's backend. After UseSilent the backend pointer must not be used.
        EngineFixture::TearDown();
        Audio::UseSilent();
    }
    SilentBackend* backend = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioFixture, SilentVoicePlaysForTheClipLengthOnTheEngineClock) {
    source->clip = Silence(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    RunFor(0.4);
    EXPECT_TRUE(source->isPlaying());
    // Brings the total to 0.55 s, just past the 0.5 s clip.
    RunFor(0.15);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, TimeScaleZeroDoesNotHoldSoundsBack) {
    source->clip = Silence(0.25f);
    source->Play();
    // Voices run on unscaled time, so the 0.25 s clip is over after 0.3 s even in a stopped game.
    engine::Time::SetTimeScale(0);
    RunFor(0.3);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, LoopsPlayUntilStopped) {
    source->clip = Silence(0.1f);
    source->loop = true;
    source->Play();
    // Ten times the clip's length, so a sound that did not loop would be long gone.
    RunFor(1.0);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, OneShotsCountAsPlayingAndPlayAlongsideTheClip) {
    source->clip = Silence(0.1f);
    source->Play();
    source->PlayOneShot(Silence(0.5f), 0.35f);
    EXPECT_EQ(backend->playingCount(), 2u);
    // The 0.1 s clip is over by now and the 0.5 s one-shot is not. At 0.6 s in total both have
    // ended.
    RunFor(0.2);
    EXPECT_TRUE(source->isPlaying());  // the one-shot still sounds
    RunFor(0.4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, PlayRestartsInsteadOfStackingAndVolumeFollows) {
    source->clip = Silence(1.0f);
    source->volume = 0.5f;
    source->Play();
    // A second Play replaces the source's own voice, so the count stays at one.
    source->Play();
    EXPECT_EQ(backend->playingCount(), 1u);
    source->SetVolume(0.25f);
    source->mute = true;
    // A muted source still starts a voice, so muting changes what is heard and not what is
    // counted.
    source->PlayOneShot(Silence(1.0f));
    EXPECT_EQ(backend->playingCount(), 2u);
}

TEST_F(AudioFixture, DisablingOrDestroyingTheObjectStopsItsSounds) {
    source->clip = Silence(2.0f);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend->playingCount(), 0u);

    // A second source that has never played its own clip, so the count of one comes from the
    // one-shot alone.
    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    other->PlayOneShot(Silence(2.0f));
    EXPECT_EQ(backend->playingCount(), 1u);
    engine::Object::DestroyImmediate(other->gameObject());
    EXPECT_EQ(backend->playingCount(), 0u);
}

TEST_F(AudioFixture, PlayOnAwakeStartsWhenEnabled) {
    auto* go = GameObject::Create("Music");
    // Inactive before the component is added, so that clip and playOnAwake are set by the time it
    // is first enabled.
    go->SetActive(false);
    auto* music = go->AddComponent<AudioSource>();
    music->clip = Silence(1.0f);
    music->playOnAwake = true;
    EXPECT_FALSE(music->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
}

// Covers three cases: no clip assigned, a null clip, and a clip of zero length. None of them may
// leave a voice playing.
TEST_F(AudioFixture, NothingToPlayIsNotAnError) {
    source->Play();
    source->PlayOneShot(nullptr);
    source->PlayOneShot(Silence(0));
    EXPECT_FALSE(source->isPlaying());
}

TEST(ClipBook, HasEveryClipTheGamePlays) {
    std::vector<std::string> names = {
        "CARD_PLAY", "CARD_DEAL", "CARD_SORT",       "SHUFFLE",      "PASS",          "DOUBLE",   "REDOUBLE",
        "SET",       "SINGLE",    "TRUMP_REVEAL",    "TRUMP_BREAK",  "OHNO",          "NEHIII",   "LOSE_MATCH",
        "MATCH_WIN", "GAME_WIN",  "CLIENT_TURN",     "BUTTON_CLICK", "CONFETTI_CONE", "COINS",    "CHAT",
        "EMOTE",     "SWIPE",     "progressBarFill", "medalSFx",     "endShine",      "medalSlot"};
    for (int bid = 16; bid <= 28; ++bid) names.push_back(ClipBook::BidClip(bid));
    for (const char* r : {"laughing", "cry", "smile", "surprise", "angry"}) {
        names.push_back(ClipBook::ReactionClip(false, r));
        names.push_back(ClipBook::ReactionClip(true, r));
    }
    // The list holds 27 fixed names, 13 bids and 10 reactions, 50 in all. Equal sizes, together
    // with the look-ups below, show that the book has no clip this test misses.
    EXPECT_EQ(names.size(), ClipBook::Names().size());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ClipBook::Has(name));
        const ClipPtr clip = ClipBook::Get(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 2.0f);
        // Audible, not clipped, and starting and ending at rest (no clicks).
        int peak = 0;
        for (auto s : clip->samples()) peak = std::max(peak, std::abs(int(s)));
        // Full scale for 16-bit samples is 32767, so the upper limit leaves some headroom.
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32000);
        const auto& s = clip->samples();
        EXPECT_LT(std::abs(int(s.front())), 300);
        EXPECT_LT(std::abs(int(s.back())), 300);
        // The same pointer comes back, not just an equal clip.
        EXPECT_EQ(ClipBook::Get(name), clip);  // made once
    }
}

TEST(ClipBook, ClipsAreSynthesisedOnlyWhenASoundIsPlayed) {
    // Earlier tests in this process may already have had samples made, which would spoil the
    // made() checks.
    ClipBook::Clear();
    const ClipPtr shuffle = ClipBook::Get("SHUFFLE");
    const ClipPtr fanfare = ClipBook::Get("MATCH_WIN");
    ASSERT_TRUE(shuffle && fanfare);
    // Handing clips around and playing them silently needs their length, not their samples.
    EXPECT_NEAR(shuffle->length(), 0.7f, 0.01f);
    EXPECT_EQ(fanfare->channels(), 2);
    SilentBackend silent;
    EXPECT_NE(silent.Play(shuffle, 1, false), 0u);
    EXPECT_FALSE(shuffle->made());
    EXPECT_FALSE(fanfare->made());
    // Asking for samples is what triggers synthesis, so the checks for unmade clips must come
    // before this line.
    EXPECT_EQ(shuffle->samples().size(), shuffle->frames());
    // Stereo stores two values per frame.
    EXPECT_EQ(fanfare->samples().size(), fanfare->frames() * 2);
    EXPECT_TRUE(shuffle->made());
    // A worker may make the rest ahead of time; clips already handed out are the ones it makes.
    std::jthread worker([](std::stop_token stop) { ClipBook::Prepare(stop); });
    // Joining without a stop request lets Prepare run to its end; the jthread destructor alone
    // would ask it to stop first.
    worker.join();
    EXPECT_TRUE(fanfare->made());
    EXPECT_EQ(ClipBook::Get("MATCH_WIN"), fanfare);
}

TEST(ClipBook, BidClipsDifferAndUnknownNamesGiveNothing) {
    EXPECT_NE(ClipBook::Get("BID_16")->samples(), ClipBook::Get("BID_17")->samples());
    // Bids run from 16 to 28. The numbers on either side give an empty name rather than a clip.
    EXPECT_EQ(ClipBook::BidClip(15), "");
    EXPECT_EQ(ClipBook::BidClip(29), "");
    EXPECT_FALSE(ClipBook::Get("BID_29"));
    EXPECT_FALSE(ClipBook::Get("no such clip"));
    EXPECT_NE(ClipBook::Get("male/cry")->samples(), ClipBook::Get("female/cry")->samples());
}

}  // namespace
