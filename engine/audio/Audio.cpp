#include "engine/audio/Audio.h"

#include "engine/audio/SilentBackend.h"

namespace engine {

namespace {
std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentBackend>();
    return backend;
}
}  // namespace

AudioBackend& Audio::backend() {
    return *Current();
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (Current()) Current()->StopAll();
    Current() = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}

void Audio::UseSilent() {
    SetBackend(nullptr);
}

}  // namespace engine
