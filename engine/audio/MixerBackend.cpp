// The SDL2_mixer backend: each clip becomes a stereo chunk once; voices are mixer channels with a serial number,
// so a channel reused by a later sound no longer answers for the earlier one.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/Audio.h"
#include "engine/storage/Log.h"

namespace engine {

namespace {

// Play hands out ids that Stop, IsPlaying and SetVolume resolve through ChannelOf, so an outdated
// id is ignored instead of touching the sound now on its channel. Chunks stay cached until the
// backend is destroyed.
class MixerBackend final : public AudioBackend {
public:
    static std::unique_ptr<AudioBackend> Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::LogWarning(std::string("Audio: no audio subsystem (") + SDL_GetError() + ")");
            return nullptr;
        }
        // Opened at the clips' own rate in 16-bit stereo, because ChunkOf hands over raw samples
        // that the mixer plays without conversion. On failure the subsystem started above is
        // released again.
        if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
            Debug::LogWarning(std::string("Audio: no audio device (") + Mix_GetError() + ")");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        auto backend = std::unique_ptr<MixerBackend>(new MixerBackend());
        backend->Grow(32);
        return backend;
    }

    ~MixerBackend() override {
        // Channels halt first, since a playing one still reads its chunk. Mix_FreeChunk leaves the
        // sample buffer alone for chunks made from raw memory; the stereo vector frees that.
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "mixer"; }

    VoiceId Play(const ClipPtr& clip, float volume, bool loop) override {
        if (!clip || clip->frames() == 0) return 0;
        Mix_Chunk* chunk = ChunkOf(clip);
        if (!chunk) return 0;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {  // every channel busy: the pool grows, it never drops a sound
            Grow(int(owners_.size()) * 2);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0) return 0;
        // A channel keeps its last volume, so a new sound must set its own.
        Mix_Volume(channel, ToMixer(volume));
        // The low 12 bits hold the channel, the rest the serial: serial 3 on channel 5 gives 3 *
        // 4096 + 5 = 12293. Serials start at 1, which keeps ids apart from 0, the answer for no
        // voice.
        const VoiceId id = (serial_++ << 12) | VoiceId(channel);
        owners_[std::size_t(channel)] = id;
        return id;
    }

    void Stop(VoiceId voice) override {
        if (const int ch = ChannelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    }

    bool IsPlaying(VoiceId voice) const override {
        const int ch = ChannelOf(voice);
        // An owner entry outlives its sound, so the mixer is asked too.
        return ch >= 0 && Mix_Playing(ch) != 0;
    }

    void SetVolume(VoiceId voice, float volume) override {
        if (const int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, ToMixer(volume));
    }

    void StopAll() override { Mix_HaltChannel(-1); }

private:
    struct Chunk {
        ClipPtr clip;  // keeps the clip alive while the mixer may read it
        std::vector<std::int16_t> stereo;
        Mix_Chunk* chunk = nullptr;
    };

    MixerBackend() = default;

    static int ToMixer(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

    void Grow(int count) {
        // Doubling from 32 reaches 2048, then 4095 instead of 4096, so the highest channel, 4094,
        // fits the id's 12 bits.
        count = std::min(std::max(count, 8), 4095);
        Mix_AllocateChannels(count);
        owners_.resize(std::size_t(count), 0);
    }

    int ChannelOf(VoiceId voice) const {
        if (voice == 0) return -1;
        const auto ch = std::size_t(voice & 0xfff);
        return ch < owners_.size() && owners_[ch] == voice ? int(ch) : -1;
    }

    Mix_Chunk* ChunkOf(const ClipPtr& clip) {
        if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
        Chunk c;
        c.clip = clip;
        const auto& s = clip->samples();
        if (clip->channels() == 2) {
            c.stereo = s;
        } else {
            c.stereo.reserve(s.size() * 2);
            for (std::int16_t v : s) c.stereo.insert(c.stereo.end(), {v, v});
        }
        // The chunk points into the vector's buffer without copying. Moving c into the map keeps
        // that buffer in place. The size is in bytes, two per sample.
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.stereo.data()), Uint32(c.stereo.size() * 2));
        if (!c.chunk) return nullptr;
        Mix_Chunk* chunk = c.chunk;
        chunks_.emplace(clip.get(), std::move(c));
        return chunk;
    }

    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::vector<VoiceId> owners_;
    VoiceId serial_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> Audio::CreateMixer() {
    return MixerBackend::Open();
}

}  // namespace engine
