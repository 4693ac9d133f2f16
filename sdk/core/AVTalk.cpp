/*
 * Keeps one process-wide voice facade and passes its calls to whichever provider is plugged in.
 * Init or Shared makes the facade, ResetProvider swaps the provider, and JoinChannel compares the
 * profile's vendor with the provider's before it asks for permissions and joins. The player id and
 * the provider's type are stored beside the provider. Without a provider, leaving only logs a
 * warning, while joining and muting throw.
 */
#include "sdk/core/AVTalk.h"

#include <stdexcept>

#include "platform/device/Device.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

std::string AVProviderTypeName(AVProviderType type) {
    return type == AVProviderType::Vivox ? ChannelProfile::SDK_Vivox : ChannelProfile::SDK_AGORA;
}

AVProviderType ChannelProfile::GetProviderType() {
    // Once set, the vendor wins over later changes to channelKeys. A failed lookup stores nothing,
    // so a corrected key works on the next call. Names are compared exactly: "agora" is refused.
    if (providerType) return *providerType;
    const std::string& name = channelKeys.at(KEY_PROVIDER);
    if (name == SDK_AGORA) {
        providerType = AVProviderType::Agora;
    } else if (name == SDK_Vivox) {
        providerType = AVProviderType::Vivox;
    } else {
        throw std::invalid_argument("Unknown voice-chat provider: " + name);
    }
    return *providerType;
}

AVTalk& AVTalk::Shared() {
    // Plain new, because the constructor is private and std::make_unique could not reach it.
    if (!instance) instance.reset(new AVTalk());
    return *instance;
}

AVTalk& AVTalk::Init(const std::string& pid) {
    AVTalk& talk = Shared();
    talk.setPid(pid);
    return talk;
}

AVTalk& AVTalk::Init(std::shared_ptr<IAVTalkProvider> provider, const std::optional<std::string>& sdkAppId,
                     const std::string& pid) {
    // A provider passed to a second Init is dropped; ResetProvider is the way to change it.
    if (instance) {
        QZLogger::error(kModule, "AVTalk already instantiated.");
        instance->setPid(pid);
        return *instance;
    }
    if (!sdkAppId) QZLogger::error(kModule, "Using temp sdk id, didn't provide - this will be disabled ...");
    AVTalk& talk = Shared();
    // The provider goes in before setPid, which forwards the id to it; the other way round it
    // would not be told the id.
    if (provider) talk.ResetProvider(std::move(provider));
    talk.setPid(pid);
    if (!talk.isInited()) QZLogger::error(kModule, "No Provider found for AVTalk, not initializing..");
    return talk;
}

void AVTalk::ShutdownIfExists() {
    if (!instance) return;
    // The engine is destroyed explicitly because the provider is shared and may outlive the
    // facade. References obtained from Init or Shared dangle after the reset.
    if (instance->provider_) instance->provider_->DestroyEngine();
    instance.reset();
}

void AVTalk::setPid(const std::string& pid) {
    pid_ = pid;
    QZLogger::info(kModule, "AVTalk Pid set : " + pid);
    if (provider_) provider_->setPid(pid);
}

void AVTalk::ResetProvider(std::shared_ptr<IAVTalkProvider> providerP) {
    // Runs before the assignment, while the old provider is still held and can leave its channel.
    if (provider_ && providerP && provider_->GetProviderType() != providerP->GetProviderType()) {
        provider_->LeaveChannel();
        provider_->DestroyEngine();
    }
    provider_ = std::move(providerP);
    // A null provider leaves the old type in place, so providerType_ means something only while
    // provider_ is set; its readers test the provider first.
    if (provider_) providerType_ = provider_->GetProviderType();
}

void AVTalk::JoinChannel(ChannelProfile& channelProfile) {
    // Without a provider the profile's vendor is named as given; with one, the profile must name it.
    std::optional<AVProviderType> vendor = channelProfile.providerType;
    // This can throw for a missing or unknown vendor name before the comparison below is reached.
    if (provider_) vendor = channelProfile.GetProviderType();
    // A Vivox profile on an Agora provider fails with "[Vivox]" in the message; without a
    // provider, a profile that names its vendor only in channelKeys fails with "[]".
    if (!provider_ || !vendor || *vendor != providerType_) {
        const std::string message =
            "AVTalk provider not available for Provider : [" + (vendor ? AVProviderTypeName(*vendor) : "") + "]";
        QZLogger::error(kModule, message);
        throw std::logic_error(message);
    }
    CheckPermission(channelProfile);
    provider_->JoinChannel(channelProfile);
}

void AVTalk::CheckPermission(const ChannelProfile& channelProfile) {
    // A default profile has audio on and video off, so it asks for the microphone at most.
    if (channelProfile.audioEnabled && !platform::Device::HasPermission(RECORD_AUDIO))
        platform::Device::RequestPermission(RECORD_AUDIO);
    if (channelProfile.videoEnabled && !platform::Device::HasPermission(CAMERA))
        platform::Device::RequestPermission(CAMERA);
}

void AVTalk::LeaveChannel() {
    if (!provider_) {
        QZLogger::warn(kModule, "Leave channel called but no provider");
        return;
    }
    provider_->LeaveChannel();
}

std::optional<AVProviderType> AVTalk::GetCurrentProviderType() const {
    if (!provider_) return std::nullopt;
    return providerType_;
}

IAVTalkProvider& AVTalk::RequireProvider() const {
    if (!provider_) throw std::logic_error("AVTalk has no provider");
    return *provider_;
}

void AVTalk::Mute(const std::string& pid) {
    RequireProvider().Mute(pid);
}

void AVTalk::UnMute(const std::string& pid) {
    RequireProvider().UnMute(pid);
}

}  // namespace QZ
