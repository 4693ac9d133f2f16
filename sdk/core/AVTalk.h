#pragma once
// The voice-chat facade: made on first use, it keeps the player's id; nothing else starts here.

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
    static AVTalk& Shared() {
        static AVTalk talk;
        return talk;
    }
    const std::string& pid() const { return pid_; }
    bool initialised() const { return initialised_; }

private:
    std::string pid_;
    bool initialised_ = false;
};

}  // namespace QZ
