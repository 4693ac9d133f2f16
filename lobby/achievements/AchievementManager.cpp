#include "lobby/achievements/AchievementManager.h"

#include <string>
#include <utility>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "lobby/achievements/AchievementPanel.h"
#include "lobby/achievements/AchievementSerializationBinder.h"
#include "platform/json/Record.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

namespace {

void CrashLog(const std::string& line) {
    platform::vendors::CrashReporterStandIn::Shared().Log(line);
}

// A JSON record of a save file; throws when the file cannot be read or parsed.
template <class T>
T ReadRecord(const std::string& path) {
    const auto text = engine::FileIO::ReadAllText(path);
    if (!text) throw std::runtime_error("unreadable file");
    auto parsed = platform::json::Decode<T>(*text);
    if (!parsed) throw std::runtime_error(parsed.Message());
    return std::move(parsed.Value());
}

// Moves a damaged file to the first free "<path>.damaged<n>"; a file that cannot be moved stays in place.
void MoveAside(const std::string& path) {
    constexpr int kKeptCopies = 5;
    for (int n = 0; n < kKeptCopies; ++n) {
        const std::string to = path + ".damaged" + (n ? std::to_string(n) : "");
        if (engine::FileIO::Exists(to)) continue;
        const engine::Status moved = engine::FileIO::Move(path, to);
        engine::Debug::Log(moved ? "Damaged achievement file moved to " + to
                                 : "Damaged achievement file not moved: " + moved.Message());
        return;
    }
    engine::Debug::Log("Damaged achievement file left in place: " + path);
}

}  // namespace

void AchievementManager::Awake() {
    instance.Claim(this);
}

void AchievementManager::OnDestroy() {
    instance.Release(this);
}

void AchievementManager::Start() {
    const std::string folder = engine::Storage::persistentDataPath();
    DataLocation = folder + "/" + saveFilename + "_sessionData.sav";
    PrimaryDataLocation = folder + "/" + primarysaveFilename + "_sessionData.sav";
    newDataLocation = folder + "/" + newSaveName;
    const bool ok = LoadAchievementData();
    engine::Debug::Log(std::string("ach State: ") + (ok ? "True" : "False"));
    InitialiseValues();
    PopulateAchievements();
}

bool AchievementManager::LoadAchievementData() {
    std::string label;
    try {
        if (engine::FileIO::Exists(newDataLocation)) {
            label = "newdatalocation";
            NewAchData = ReadRecord<NewAchievementData>(newDataLocation);
            PopulateProperties();
            return true;
        }
        if (engine::FileIO::Exists(PrimaryDataLocation)) {
            label = "primarydatalocation";
            const auto older = ReadRecord<AchievementData>(PrimaryDataLocation);
            if (!older.AllProperties.empty()) CopySaveData(older);
            PopulateProperties();
            return true;
        }
        if (engine::FileIO::Exists(DataLocation)) {
            label = "datalocation";
            const auto bytes = engine::FileIO::ReadAllBytes(DataLocation);
            if (!bytes) throw std::runtime_error("unreadable file");
            auto older = ReadBinaryAchievementData(*bytes);
            if (!older) throw std::runtime_error(older.Message());
            if (!older->AllProperties.empty()) CopySaveData(older.Value());
            PopulateProperties();
            return true;
        }
    } catch (const std::exception& e) {
        CrashLog("Trying to load achievements from $" + label + " but did not work out");
        platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal(e.what());
        // The next save would replace a damaged current file: keep it beside for a later look.
        if (label == "newdatalocation") MoveAside(newDataLocation);
    }
    NewAchData = NewAchievementData{};
    PopulateProperties();
    return false;
}

void AchievementManager::CopySaveData(const AchievementData& older) {
    firstTimeLaunch = true;
    for (const auto& [id, value] : older.AllProperties)
        NewAchData.PlayerAchievement[id] = SaveDataAchievement(std::min(value, maxCap), BadgeProperty::None, false);
}

void AchievementManager::PopulateProperties() {
    for (int i = 0; i < kAchievementPropertyCount; ++i)
        NewAchData.PlayerAchievement.try_emplace(static_cast<AllAchievementPropertyIDs>(i));
}

void AchievementManager::InitialiseValues() {
    for (auto& achievement : AllAchievements) achievement.Initialise();
}

void AchievementManager::PopulateAchievements() {
    // The list rows are built by the achievements screen; opening and closing it once writes the record.
    ClearUnlockObj();
    CheckForAchievementsUnlock();
    if (firstTimeLaunch) {
        for (auto& achievement : AllAchievements) achievement.SetIsAnimationPending();
        firstTimeLaunch = false;
    }
    IsAchievementManagerReady = true;
}

void AchievementManager::IncreamentProperty(AllAchievementPropertyIDs id) {
    try {
        auto entryIt = NewAchData.PlayerAchievement.find(id);
        if (entryIt == NewAchData.PlayerAchievement.end()) throw std::out_of_range("no saved entry");
        SaveDataAchievement& entry = entryIt->second;
        entry.Value += 1;

        Achievement* achievement = nullptr;
        for (auto& candidate : AllAchievements) {
            if (candidate.Properties.empty()) throw std::out_of_range("an achievement without properties");
            if (candidate.Properties.front().ID == id) {
                achievement = &candidate;
                break;
            }
        }
        if (achievement) {
            if (achievement->IsUnlocked) return;
            const AchievementProperty& first = achievement->Properties.front();
            const int unlock = first.GetUnlockValue();
            int badge = static_cast<int>(entry.savedBaddge);
            const bool unlocked = entry.Value >= unlock;
            if (unlocked) {
                ++badge;
                if (auto* scheduler = QZ::LocalNotificationController::Instance()) {
                    auto [it, added] = scheduler->achData.try_emplace(
                        static_cast<int>(id), QZ::NotificationAchievementData{achievement->Name, badge});
                    if (!added) it->second.badge = badge;
                }
                QZ::Count({.counter = "achievements",
                           .count = 0,
                           .kingdom = "task_complete",
                           .phylum = PropertyName(id),
                           .classs = std::to_string(unlock),
                           .family = BadgeName(static_cast<BadgeProperty>(badge))});
            }
            OnAchievementNotification.Raise(AchievementCard{badge >= 1 && badge <= 3 ? badge : 0, achievement->Name,
                                                            entry.Value, unlock, id, unlocked});
            QZ::Count({.counter = "achievements",
                       .count = 0,
                       .kingdom = "task_progression",
                       .phylum = PropertyName(id),
                       .classs = std::to_string(entry.Value) + "/" + std::to_string(unlock),
                       .family = BadgeName(first.NextBadge)});
        }
        CheckForAchievementsUnlock();
        SaveIntoJson();
    } catch (const std::exception& e) {
        CrashLog(std::string("Key not found fix : ") + PropertyName(id) + " : " +
                 std::to_string(NewAchData.PlayerAchievement.size()));
        platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal(e.what());
    }
}

void AchievementManager::CheckForAchievementsUnlock() {
    for (auto& achievement : AllAchievements) {
        achievement.CheckAchievementCompleted();
        if (!achievement.IsUnlocked && achievement.HasBeenUnlocked()) {
            achievement.CheckAchievementCompleted();
            SaveIntoJson();
        }
    }
}

void AchievementManager::SaveIntoJson() {
    const std::string text = platform::json::WriteIndented(platform::json::ToTree(NewAchData));
    if (const engine::Status written = engine::FileIO::WriteAllText(newDataLocation, text); !written) {
        CrashLog("Trying to write file at location : $" + newDataLocation + " $" + VerdoCache::Pid());
        platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal(written.Message());
        engine::Debug::Log(written.Message());
    }
}

void AchievementManager::CheckAndShowToast(std::function<void()> pendingCallback) {
    bool pending = false;
    for (auto& achievement : AllAchievements) pending = achievement.CheckAnimationPending() || pending;
    if (pending) {
        if (!canShowPopup) {
            QZ::Count({.counter = "popup", .count = 0, .kingdom = "achievement", .phylum = "auto"});
        }
        canShowPopup = false;
        AchievementPanel::ShowPanel(pendingCallback);
        ShowAchievementsInOrder();
    } else if (pendingCallback) {
        pendingCallback();
    }
    if (canShowPopup) {
        canShowPopup = false;
        AchievementPanel::ShowPanel(pendingCallback);
    }
}

void AchievementManager::ShowAchievementsInOrder() {
    unLockedObj.clear();
    for (std::size_t i = 0; i < AllAchievements.size(); ++i)
        if (AllAchievements[i].currentState == AchievemetState::Unlocked) unLockedObj.push_back(static_cast<int>(i));
    StartRoutine(UnlockAchievements());
}

engine::Routine AchievementManager::UnlockAchievements() {
    // One unlock a frame; the list rows animate them as they come.
    while (!unLockedObj.empty()) {
        Achievement& achievement = AllAchievements[static_cast<std::size_t>(unLockedObj.front())];
        unLockedObj.pop_front();
        achievement.SetIsAnimationPending();
        achievement.currentState = achievement.IsUnlocked ? AchievemetState::Completed : AchievemetState::InProgress;
        co_await engine::NextFrame();
    }
    ClearAchievementReminder();
    SaveIntoJson();
}

void AchievementManager::ClearUnlockObj() {
    StopAllRoutines();
    ClearAchievementReminder();
    for (int index : unLockedObj) {
        Achievement& achievement = AllAchievements[static_cast<std::size_t>(index)];
        achievement.SetIsAnimationPending();
        achievement.currentState = achievement.IsUnlocked ? AchievemetState::Completed : AchievemetState::InProgress;
    }
    unLockedObj.clear();
    SaveIntoJson();
}

void AchievementManager::ClearAchievementReminder() {
    auto* scheduler = QZ::LocalNotificationController::Instance();
    if (!scheduler || scheduler->achData.empty()) return;
    scheduler->CancelLocalNotification(QZ::LocalNotifType::AchievementNotif);
    scheduler->achData.clear();
}

}  // namespace LOBBY
