#pragma once
// The voice-chat facade: made on first use, it keeps the player's id until the app quits; nothing else starts
// here. Main thread only.

#include <memory>
#include <string>

namespace QZ {

class AVTalk {
public:
    /// Makes the facade when there is none and stores the id.
    static AVTalk& Init(const std::string& pid) {
        AVTalk& talk = Shared();
        talk.pid_ = pid;
        talk.initialised_ = true;
        return talk;
    }
    /// The facade, made when there is none.
    static AVTalk& Shared() {
        if (!instance) instance.reset(new AVTalk());
        return *instance;
    }
    /// The facade, or null before the first Init and after ShutdownIfExists.
    static AVTalk* Get() { return instance.get(); }
    /// Drops the facade when there is one (the app quits); a later Init makes a new one.
    static void ShutdownIfExists() { instance.reset(); }

    const std::string& pid() const { return pid_; }
    bool initialised() const { return initialised_; }

private:
    AVTalk() = default;

    static inline std::unique_ptr<AVTalk> instance;
    std::string pid_;
    bool initialised_ = false;
};

}  // namespace QZ
