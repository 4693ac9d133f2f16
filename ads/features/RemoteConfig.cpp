/*
 * Runs a chain in which each step starts the next. Start clears the stored switches, the defaults
 * are registered, and a Task fetches the settings. Success leads to a second Task that activates
 * them, after which ShowData copies the switches into the fields and the preferences. Failure and
 * Pending end the chain with a log line.
 */
#include "ads/features/RemoteConfig.h"

#include "ads/features/SAFManager.h"
#include "engine/core/Bind.h"
#include "engine/routine/Task.h"
#include "engine/storage/Log.h"

namespace StandaloneFeatures {

using platform::vendors::LastFetchStatus;
using platform::vendors::RemoteConfigStandIn;

namespace {

std::string Text(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void RemoteConfig::Start() {
    // Overwrites what the last run stored, so code that reads a switch before the fetch ends sees
    // it off and not at an old value.
    for (const char* key : {kAllNativeAds, kExitPanelNativeAd, kSettingsNativeAd}) SAFManager::SetBool(key, false);
    IntializingRemoteConfig();
}

void RemoteConfig::IntializingRemoteConfig() {
    engine::Debug::Log("Remote Config: initializing");
    for (const char* key : {kAllNativeAds, kExitPanelNativeAd, kSettingsNativeAd}) defaults[key] = "false";
    // Registered before fetching starts, so the three keys have a value in the service whatever
    // the fetch brings.
    RemoteConfigStandIn::Shared().SetDefaults(defaults);
    StartFetching();
}

void RemoteConfig::StartFetching() {
    engine::Debug::Log("Remote Config: start fetching");
    FetchDataAsync();
}

void RemoteConfig::FetchDataAsync() {
    engine::Debug::Log("Remote Config: fetching data...");
    // A cache age of zero: every start asks the server.
    engine::Task<LastFetchStatus>::Run([] {
        return RemoteConfigStandIn::Shared().Fetch(0);
    }).Then(engine::Bind(this, [](RemoteConfig* self, const auto& task) { self->FetchComplete(task.Result()); }));
}

void RemoteConfig::FetchComplete(LastFetchStatus status) {
    // There is no default case: a status added to LastFetchStatus would end the chain silently
    // until it gets a case here.
    switch (status) {
        case LastFetchStatus::Success:
            ActivateRemoteConfigValues();
            break;
        case LastFetchStatus::Failure:
            engine::Debug::Log("Error Fetching data");
            break;
        case LastFetchStatus::Pending:
            engine::Debug::Log("Latest Fetch call still pending.");
            break;
    }
}

void RemoteConfig::ActivateRemoteConfigValues() {
    engine::Task<bool>::Run([] {
        // The continuation does not look at Activate's result, so ShowData reads the service's
        // values whether it returned true or false.
        return RemoteConfigStandIn::Shared().Activate();
    }).Then(engine::Bind(this, [](RemoteConfig* self, const auto&) { self->ShowData(); }));
}

void RemoteConfig::ShowData() {
    const RemoteConfigStandIn& service = RemoteConfigStandIn::Shared();
    Enable_All_Native_Ads = service.GetBool(kAllNativeAds);
    Enable_Exit_Panel_NativeAd = service.GetBool(kExitPanelNativeAd);
    Enable_Settings_NativeAd = service.GetBool(kSettingsNativeAd);
    // Other code can read these through SAFManager::GetBool without reaching this component.
    SAFManager::SetBool(kAllNativeAds, Enable_All_Native_Ads);
    SAFManager::SetBool(kExitPanelNativeAd, Enable_Exit_Panel_NativeAd);
    SAFManager::SetBool(kSettingsNativeAd, Enable_Settings_NativeAd);
    engine::Debug::Log("Remote Configs Loaded...");
    engine::Debug::Log(std::string(kAllNativeAds) + " > " + Text(Enable_All_Native_Ads));
    engine::Debug::Log(std::string(kExitPanelNativeAd) + " > " + Text(Enable_Exit_Panel_NativeAd));
    engine::Debug::Log(std::string(kSettingsNativeAd) + " > " + Text(Enable_Settings_NativeAd));
}

}  // namespace StandaloneFeatures
