#pragma once
// Puts the backend client's process-wide services back to a new process's state, the files left in place.

#include "sdk/api/HttpUtils.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/api/QZServerConfigMgr.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZSecurity.h"

namespace korvel::test {

inline void ResetBackendServices() {
    QZ::OrbekApiCalls::ResetForTests();
    QZ::QZServerConfigMgr::ResetForTests();
    QZ::QZSecurity::PurgeSecurityData();
    QZ::DiskCacheHandler::ResetForTests();
    QZ::InMemCacheHandler::ResetForTests();
    QZ::ConfigFile::ResetForTests();
    QZ::HttpUtils::SetOptionsForTests(std::nullopt);
}

/// The settings name `url` as the backend's base URL from the next lookup on.
inline void PointBackendAt(const std::string& url) {
    QZ::OrbekApiCalls::ResetForTests();
    QZ::ConfigFile::ResetForTests();
    QZ::ConfigFile::SetOverrideText(R"({"QZ_Orbek": {"CurrentServerDetails": ")" + url + R"("}})");
}

}  // namespace korvel::test
