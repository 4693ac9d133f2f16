/*
 * Looks up SDK settings and turns a thrown standard exception into an error line and empty text,
 * so callers must handle an empty value.
 */
#include "ads/networks/NetworkGlue.h"

#include "engine/storage/Log.h"
#include "sdk/base/ConfigFile.h"

namespace StandaloneFeatures {

std::string NetworkSetting(const std::string& section, const std::string& key) {
    try {
        return QZ::ConfigFile::getInstance().Value(section, key);
    } catch (const std::exception& e) {
        engine::Debug::LogError("Ad network setting " + section + "/" + key + " missing: " + e.what());
        return "";
    }
}

}  // namespace StandaloneFeatures
