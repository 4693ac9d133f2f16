#pragma once
// Fetches the three native-ad switches from the remote settings service once per start and stores them as the
// int preferences 1 or 0. Each run starts with the three at 0; a failed or pending fetch leaves them so.

#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "platform/vendors/RemoteConfigStandIn.h"

namespace StandaloneFeatures {

class RemoteConfig final : public engine::Behaviour {
public:
    static constexpr const char* kAllNativeAds = "Enable_All_Native_Ads";
    static constexpr const char* kExitPanelNativeAd = "Enable_Exit_Panel_NativeAd";
    static constexpr const char* kSettingsNativeAd = "Enable_Settings_NativeAd";

    void IntializingRemoteConfig();
    void StartFetching();
    void FetchDataAsync();
    void FetchComplete(platform::vendors::LastFetchStatus status);
    void ActivateRemoteConfigValues();
    void ShowData();

    std::map<std::string, std::string> defaults;
    bool Enable_All_Native_Ads = false;
    bool Enable_Exit_Panel_NativeAd = false;
    bool Enable_Settings_NativeAd = false;

private:
    void Start() override;
};

}  // namespace StandaloneFeatures
