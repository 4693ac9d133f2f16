#pragma once
// A desktop stand-in for a vendor's voice-chat engine: it joins one channel at a time, mutes players and is
// destroyed once; every call is recorded. Tests plug it into the voice-chat facade through a provider of their
// own; the app makes none.

#include <set>
#include <string>
#include <vector>

namespace platform::vendors {

class VoiceChatStandIn {
public:
    /// The vendor's name ("Agora", "Vivox").
    explicit VoiceChatStandIn(std::string vendor) : vendor_(std::move(vendor)) {}

    const std::string& vendor() const { return vendor_; }
    void SetUser(const std::string& pid);
    void Join(const std::string& channel, bool audio, bool video);
    void Leave();
    void Destroy();
    void Mute(const std::string& pid);
    void UnMute(const std::string& pid);

    const std::string& user() const { return user_; }
    /// "" when in no channel.
    const std::string& channel() const { return channel_; }
    bool destroyed() const { return destroyed_; }
    bool IsMuted(const std::string& pid) const { return muted_.count(pid) > 0; }
    /// Every call, in order ("SetUser p1", "Join room audio", "Leave", "Destroy", ...).
    const std::vector<std::string>& log() const { return log_; }

private:
    std::string vendor_;
    std::string user_;
    std::string channel_;
    bool destroyed_ = false;
    std::set<std::string> muted_;
    std::vector<std::string> log_;
};

}  // namespace platform::vendors
