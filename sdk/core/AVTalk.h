#pragma once
// The voice-chat facade: one provider (a plug-in over a vendor's voice engine) and the player's id. It matches the
// provider to each channel it joins, forwards leaving, muting and the engine, and shuts the provider down when the
// app quits. The app registers no provider. Main thread only.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace QZ {

enum class AVProviderType { Agora = 0, Vivox = 1 };

/// "Agora" or "Vivox".
std::string AVProviderTypeName(AVProviderType type);

/// Receives a channel's events from the provider.
class IChannelCallbacks {
public:
    virtual ~IChannelCallbacks() = default;
    virtual void OnPlayerJoined(const std::string& pid) = 0;
    virtual void OnPlayerLeft(const std::string& pid) = 0;
    virtual void OnPlayerMute(const std::string& pid) = 0;
    virtual void OnPlayerUnMute(const std::string& pid) = 0;
    virtual void OnPlayerActivity(const std::string& pid, double range) = 0;
};

/// For a player id, the screen object holding that player's image surface.
using GetRawImageGOForUser = std::function<engine::GameObject*(const std::string& pid)>;

/// A channel to join.
class ChannelProfile {
public:
    static constexpr const char* KEY_PROVIDER = "provider";
    static constexpr const char* SDK_AGORA = "Agora";
    static constexpr const char* SDK_Vivox = "Vivox";
    static constexpr const char* KEY_AGORA_SDK_ID = "agoraSdkAppId";

    ChannelProfile() = default;
    explicit ChannelProfile(AVProviderType type) : providerType(type) {}

    /// The vendor: the constructor's, or else the one named by channelKeys["provider"], read once and kept.
    /// Throws std::out_of_range without either, std::invalid_argument for an unknown name.
    AVProviderType GetProviderType();

    bool audioEnabled = true;
    bool videoEnabled = false;
    std::string channelName;
    std::map<std::string, std::string> channelKeys;
    std::shared_ptr<IChannelCallbacks> channelCallbacks;
    std::optional<AVProviderType> providerType;
    GetRawImageGOForUser getRawImageGOForUser;
};

/// A vendor's voice engine behind the facade.
class IAVTalkProvider {
public:
    virtual ~IAVTalkProvider() = default;
    virtual void JoinChannel(ChannelProfile& profile) = 0;
    virtual void LeaveChannel() = 0;
    virtual void DestroyEngine() = 0;
    /// The vendor's engine object, held as a std::shared_ptr of its type; empty without one.
    virtual std::any GetEngineInternal() = 0;
    virtual void setPid(const std::string& pid) = 0;
    virtual void Mute(const std::string& pid) = 0;
    virtual void UnMute(const std::string& pid) = 0;
    virtual AVProviderType GetProviderType() = 0;
};

class AVTalk {
public:
    static constexpr const char* kModule = "AVTalk";
    static constexpr const char* RECORD_AUDIO = "android.permission.RECORD_AUDIO";
    static constexpr const char* CAMERA = "android.permission.CAMERA";

    /// Makes the facade when there is none; in both cases sets the player id.
    static AVTalk& Init(const std::string& pid);
    /// Makes the facade with the provider; an existing facade only takes the id.
    static AVTalk& Init(std::shared_ptr<IAVTalkProvider> provider, const std::optional<std::string>& sdkAppId,
                        const std::string& pid);
    /// The facade, made when there is none.
    static AVTalk& Shared();
    /// The facade, or null before the first Init and after ShutdownIfExists.
    static AVTalk* Get() { return instance.get(); }
    /// The provider, if any, destroys its engine and the facade is dropped (the app quits); a later Init makes a
    /// new one.
    static void ShutdownIfExists();

    void setPid(const std::string& pid);
    const std::string& pid() const { return pid_; }
    /// Whether a provider is set.
    bool isInited() const { return static_cast<bool>(provider_); }
    /// A provider of another type leaves its channel and destroys its engine first; one of the same type is only
    /// replaced.
    void ResetProvider(std::shared_ptr<IAVTalkProvider> providerP);
    /// Throws std::logic_error when the provider does not serve the channel's vendor (or there is none).
    void JoinChannel(ChannelProfile& channelProfile);
    /// Asks for the microphone and camera the channel wants and does not have; the answers are not awaited.
    static void CheckPermission(const ChannelProfile& channelProfile);
    void LeaveChannel();
    std::optional<AVProviderType> GetCurrentProviderType() const;
    /// The provider's engine as T; null without a provider or engine; std::bad_any_cast when it is no T.
    template <class T>
    std::shared_ptr<T> GetEngineInternal() {
        if (!provider_) return nullptr;
        std::any engine = provider_->GetEngineInternal();
        if (!engine.has_value()) return nullptr;
        return std::any_cast<std::shared_ptr<T>>(engine);
    }
    /// Throw std::logic_error without a provider.
    void Mute(const std::string& pid);
    void UnMute(const std::string& pid);

private:
    AVTalk() = default;
    IAVTalkProvider& RequireProvider() const;

    static inline std::unique_ptr<AVTalk> instance;
    std::shared_ptr<IAVTalkProvider> provider_;
    AVProviderType providerType_ = AVProviderType::Agora;
    std::string pid_;
};

}  // namespace QZ
