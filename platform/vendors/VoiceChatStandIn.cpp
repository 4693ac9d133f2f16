/*
 * Each call changes a little in-memory state and adds a line to the log, so a test can check both
 * the outcome and the order of calls.
 */
#include "platform/vendors/VoiceChatStandIn.h"

namespace platform::vendors {

void VoiceChatStandIn::SetUser(const std::string& pid) {
    user_ = pid;
    log_.push_back("SetUser " + pid);
}

void VoiceChatStandIn::Join(const std::string& channel, bool audio, bool video) {
    channel_ = channel;
    // Joining with both flags logs "Join room audio video"; with neither, just "Join room".
    log_.push_back("Join " + channel + (audio ? " audio" : "") + (video ? " video" : ""));
}

void VoiceChatStandIn::Leave() {
    channel_.clear();
    log_.push_back("Leave");
}

void VoiceChatStandIn::Destroy() {
    // Destroying also leaves the channel, but the user and the muted players are kept.
    channel_.clear();
    destroyed_ = true;
    log_.push_back("Destroy");
}

void VoiceChatStandIn::Mute(const std::string& pid) {
    muted_.insert(pid);
    log_.push_back("Mute " + pid);
}

void VoiceChatStandIn::UnMute(const std::string& pid) {
    muted_.erase(pid);
    log_.push_back("UnMute " + pid);
}

}  // namespace platform::vendors
