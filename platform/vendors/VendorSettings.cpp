/*
 * One process-wide table holds the ad records, keyed by network and format, and the sections that
 * are not networks. Every lookup or change takes the mutex and first makes sure the file has been
 * read, so records set by code lie on top of those from the file. Reset clears the table and the
 * read mark together. Functions ending in Locked expect the caller to hold the mutex.
 */
#include "platform/vendors/VendorSettings.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"

namespace platform::vendors {

namespace {

struct Records {
    std::mutex mutex;
    bool read = false;
    std::map<std::pair<std::string, std::string>, AdUnitSettings> units;
    std::map<std::string, json::Tree> sections;
};

bool IsSection(const std::string& name) {
    return name == "remoteconfig" || name == "installed";
}

Records& R() {
    static Records records;
    return records;
}

// Each member is checked by itself, so one of the wrong type keeps its default without spoiling
// the rest: {"fill": "no", "loadError": 3} gives fill true and loadError 3. Negative times are
// ignored as well.
AdUnitSettings FromTree(const json::Tree& node) {
    AdUnitSettings s;
    if (!node.is_object()) return s;
    if (auto it = node.find("fill"); it != node.end() && it->is_boolean()) s.fill = it->get<bool>();
    if (auto it = node.find("loadError"); it != node.end() && it->is_number_integer()) s.loadError = it->get<int>();
    if (auto it = node.find("showError"); it != node.end() && it->is_number_integer()) s.showError = it->get<int>();
    if (auto it = node.find("loadDelay"); it != node.end() && it->is_number() && it->get<double>() >= 0)
        s.loadDelay = it->get<double>();
    if (auto it = node.find("revenue"); it != node.end() && it->is_number()) s.revenue = it->get<double>();
    if (auto it = node.find("rewardSeconds"); it != node.end() && it->is_number() && it->get<double>() >= 0)
        s.rewardSeconds = it->get<double>();
    return s;
}

void ApplyLocked(Records& r, const json::Tree& tree) {
    if (!tree.is_object()) return;
    for (const auto& [network, formats] : tree.items()) {
        // Sections are sorted out before the object check below, because "installed" is a list and
        // would be skipped there.
        if (IsSection(network)) {
            r.sections[network] = formats;
            continue;
        }
        if (!formats.is_object()) continue;
        // A record is replaced whole, not merged: applying {"revenue": 0.01} over one with fill
        // false brings fill back to true.
        for (const auto& [format, node] : formats.items()) r.units[{network, format}] = FromTree(node);
    }
}

void ReadFileLocked(Records& r) {
    if (r.read) return;
    // Marked before the attempt, so a missing or malformed file is not read, nor warned about,
    // again at each lookup.
    r.read = true;
    const std::string path = engine::Storage::persistentDataPath() + "/" + VendorSettings::kFileName;
    const auto text = engine::FileIO::ReadAllText(path);
    if (!text) return;
    auto tree = json::Parse(*text);
    if (!tree) {
        engine::Debug::LogWarning(std::string(VendorSettings::kFileName) + " is not valid JSON; the stand-ins fill");
        return;
    }
    ApplyLocked(r, tree.Value());
}

}  // namespace

AdUnitSettings VendorSettings::For(const std::string& network, const std::string& format) {
    Records& r = R();
    std::lock_guard lock(r.mutex);
    ReadFileLocked(r);
    const auto it = r.units.find({network, format});
    return it == r.units.end() ? AdUnitSettings{} : it->second;
}

void VendorSettings::Set(const std::string& network, const std::string& format, const AdUnitSettings& settings) {
    Records& r = R();
    std::lock_guard lock(r.mutex);
    // Without this read, the first later lookup would load the file and could overwrite the record
    // set here.
    ReadFileLocked(r);
    r.units[{network, format}] = settings;
}

void VendorSettings::Apply(const json::Tree& tree) {
    Records& r = R();
    std::lock_guard lock(r.mutex);
    ReadFileLocked(r);
    ApplyLocked(r, tree);
}

json::Tree VendorSettings::Section(const std::string& name) {
    Records& r = R();
    std::lock_guard lock(r.mutex);
    ReadFileLocked(r);
    const auto it = r.sections.find(name);
    // The tree is returned as a copy, so it stays valid after the lock is released.
    return it == r.sections.end() ? json::Tree() : it->second;
}

void VendorSettings::Reset() {
    Records& r = R();
    std::lock_guard lock(r.mutex);
    r.read = false;
    r.units.clear();
    r.sections.clear();
}

}  // namespace platform::vendors
