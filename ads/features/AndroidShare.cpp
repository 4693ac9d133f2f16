/*
 * Fills blank texts and links when the component wakes, then answers the three buttons. A share
 * press is logged and counted before shareProcessRunning is tested, so repeated presses still show
 * in the numbers while only one ShareText routine runs.
 */
#include "ads/features/AndroidShare.h"

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "ads/features/StoreLinks.h"
#include "engine/storage/Log.h"
#include "platform/device/Device.h"
#include "sdk/base/ConfigFile.h"
#include "telemetry/stats/CounterRow.h"

namespace StandaloneFeatures {

namespace {

std::string Setting(const char* key) {
    // A lookup that throws yields an empty text, so Awake can go on to the remaining settings.
    try {
        return QZ::ConfigFile::getInstance().Value("Korvel", key);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Share buttons: ") + e.what());
        return {};
    }
}

}  // namespace

void AndroidShare::Awake() {
    if (m_Message.empty()) m_Message = Setting("ShareSubject");
    if (m_AppUrl.empty()) m_AppUrl = Setting("ShareLink");
    // Comes after the setting, so the order of choice is scene value, setting, own store page.
    if (m_AppUrl.empty()) m_AppUrl = StoreLinks::OwnStorePage();
    if (m_FBGrpUrl.empty()) m_FBGrpUrl = Setting("FanGroupUrl");
    if (m_TessilUrl.empty()) m_TessilUrl = Setting("SiblingAppUrl");
}

void AndroidShare::OnAndroidShareButtonClicked() {
    if (SAFManager* hub = SAFManager::instance.get(); hub && hub->AnalyticsManager)
        hub->AnalyticsManager->LogEvent("lobby_share_btn_clicked");
    QZ::Count({.counter = "button", .kingdom = "share"});
    if (shareProcessRunning) return;
    StartRoutine(ShareText());
}

engine::Routine AndroidShare::ShareText() {
    // Stays raised across the wait for the frame's end, so presses made meanwhile start no second
    // routine.
    shareProcessRunning = true;
    co_await engine::EndOfFrame();
    if (onAndroid) {
        engine::Debug::Log("Share Via");
        platform::Device::ShareText(m_Message, m_AppUrl);
    } else {
        StoreLinks::OpenStoreOrWeb(m_AppUrl);
    }
    shareProcessRunning = false;
}

void AndroidShare::JoinFacebook() {
    QZ::Count({.counter = "button", .kingdom = "facebookbtn"});
    platform::Device::OpenUrl(m_FBGrpUrl);
}

void AndroidShare::DownLoadTessil() {
    QZ::Count({.counter = "button", .kingdom = "tessilbtn"});
    StoreLinks::OpenStoreOrWeb(m_TessilUrl);
}

}  // namespace StandaloneFeatures
