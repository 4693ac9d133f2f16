/*
 * Keeps the player's identity in static fields backed by the preferences. Init fills the player id
 * and device id from the store and falls back to GenerateDuid when the stored device id is blank.
 * The setters for the player id and the name change the field first and then the store, while the
 * coin text has no field and goes straight to and from the store.
 */
#include "sdk/session/VerdoCache.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "platform/device/Device.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/DiskCacheHandler.h"

namespace {

constexpr const char* kPidKey = "qz:t:user_configuration_pid";
constexpr const char* kDeviceIdKey = "qz:t:secure_unique_device_id";

bool Blank(const std::string& text) {
    // An empty text counts as blank, since all_of is true for an empty range. Taking unsigned char
    // keeps isspace defined for bytes above 127.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string PlatformDeviceId() {
    return platform::Device::DeviceUniqueId();
}

// Draws 32 random hex digits and puts a dash before digits 8, 12, 16 and 20, which gives groups of
// 8-4-4-4-12 and 36 characters in all.
std::string NewGuid() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string text;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
        text += "0123456789abcdef"[nibble(device)];
    }
    return text;
}

}  // namespace

void VerdoCache::Init() {
    if (inited) return;
    platform::vendors::CrashReporterStandIn::Shared().Log("Korvel Cache Init enter");
    pid = QZ::CacheWriter::Instance().GetStringFromCache(kPidKey, "");
    duid = QZ::CacheWriter::Instance().GetStringFromCache(kDeviceIdKey, "");
    if (Blank(duid)) duid = GenerateDuid();
    inited = true;
}

std::string VerdoCache::GenerateDuid() {
    std::string id = PlatformDeviceId();
    // This one id is treated as no id at all: it is emptied so that the blank check below replaces
    // it with a random one.
    if (id == "9774d56d682e549c") id.clear();
    if (Blank(id)) id = NewGuid();
    return id;
}

std::string VerdoCache::Pid() {
    pid = QZ::CacheWriter::Instance().GetStringFromCache(kPidKey, "");
    return pid;
}

void VerdoCache::SetPid(const std::string& value) {
    // Compared with the in-memory copy, which Init and Pid refresh, so repeating the same id costs
    // no save.
    if (value == pid) return;
    pid = value;
    QZ::CacheWriter::Instance().SaveStringToCache(kPidKey, value);
}

void VerdoCache::SetUsername(const std::string& value) {
    username = value;
    QZ::CacheWriter::Instance().SaveStringToCache("username", value);
}

std::string VerdoCache::Coins() {
    return QZ::CacheWriter::Instance().GetStringFromCache("CoinCount", "0");
}

void VerdoCache::SetCoins(const std::string& value) {
    QZ::CacheWriter::Instance().SaveStringToCache("CoinCount", value);
}

void VerdoCache::ResetForTests() {
    pid.clear();
    duid.clear();
    inited = false;
    username = "You";
}
