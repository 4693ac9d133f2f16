/*
 * Loads saved progress into NewAchData, counts game events into it, announces and awards badges,
 * and plays the earned-badge animations one row at a time. Start runs in a fixed order: paths,
 * loading, initialising the achievements, then building their rows. An event raises a count,
 * reports it by card and telemetry, lets the achievements award badges, then writes the record.
 * Rows keep pointers into AllAchievements, so reordering or reallocating that vector means linking
 * the rows again. The animation queue, the row in flight and the routine id are shared between
 * starting, playing and ending the animations.
 */
#include "lobby/achievements/AchievementManager.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UISystem.h"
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
    // The names tried are ".damaged", then ".damaged1" to ".damaged4". A taken name is skipped, so
    // an earlier copy is not replaced, and the first free name gets the only move attempt, whether
    // or not it succeeds.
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

// Lays out every canvas, so that the rows the list's layout group places stand where they are drawn.
void RefreshLayout() {
    if (engine::Engine::Exists()) engine::Engine::Current().Service<engine::UISystem>().Layout();
}

}  // namespace

void AchievementManager::Awake() {
    instance.Claim(this);
}

void AchievementManager::OnDestroy() {
    instance.Release(this);
}

void AchievementManager::Start() {
    // The three paths must be set before LoadAchievementData, which picks the file to read by
    // testing which of them exists.
    const std::string folder = engine::Storage::persistentDataPath();
    DataLocation = folder + "/" + saveFilename + "_sessionData.sav";
    PrimaryDataLocation = folder + "/" + primarysaveFilename + "_sessionData.sav";
    newDataLocation = folder + "/" + newSaveName;
    engine::Debug::Log(PrimaryDataLocation);
    const bool ok = LoadAchievementData();
    engine::Debug::Log(std::string("ach State: ") + (ok ? "True" : "False"));
    InitialiseValues();
    PopulateAchievements();
}

// Tries the current JSON file, then the older JSON, then the binary file. The first one that
// exists decides: if it is damaged, the code starts from empty progress and does not fall back to
// an older file. Both outcomes end in PopulateProperties, so later code finds an entry for each
// id; the result only tells whether a file was read.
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
            // An empty older record does not count as a migration, because CopySaveData would also
            // set firstTimeLaunch.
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
    // Reached when no file exists as well as after a failed read. Starting from a fresh record
    // drops anything a migration may have copied before it failed.
    NewAchData = NewAchievementData{};
    PopulateProperties();
    return false;
}

// Carries over counts only; the badges are earned again from them by the first unlock check. With
// maxCap at 5, an old count of 12 becomes 5 and a count of 3 stays 3. The flag set here makes
// PopulateAchievements clear the pending animations, so badges from old progress are not played as
// new ones.
void AchievementManager::CopySaveData(const AchievementData& older) {
    firstTimeLaunch = true;
    for (const auto& [id, value] : older.AllProperties)
        NewAchData.PlayerAchievement[id] = SaveDataAchievement(std::min(value, maxCap), BadgeProperty::None, false);
}

void AchievementManager::PopulateProperties() {
    // try_emplace leaves loaded entries alone and adds a default one, no badge and a count of 0,
    // for each id the file lacked. The cast relies on the ids running from 0 to
    // kAchievementPropertyCount - 1 without gaps. IncreamentProperty throws for an id that has no
    // entry.
    for (int i = 0; i < kAchievementPropertyCount; ++i)
        NewAchData.PlayerAchievement.try_emplace(static_cast<AllAchievementPropertyIDs>(i));
}

void AchievementManager::InitialiseValues() {
    for (auto& achievement : AllAchievements) achievement.Initialise();
}

void AchievementManager::PopulateAchievements() {
    if (AchievementItem && AchievementItemHolder) {
        for (auto& achievement : AllAchievements) {
            engine::GameObject* object =
                engine::Object::Instantiate(AchievementItem.get(), AchievementItemHolder.get());
            object->SetName(achievement.Name);
            object->SetActive(true);
            IAchievementRow* row = object->GetComponent<IAchievementRow>();
            if (!row) continue;
            // The row receives the address of the vector element itself, so the vector must keep
            // its elements in place from here on unless the rows are relinked.
            row->SetAssociatedAchievement(&achievement);
            row->SetAnimObjRef(animObj.get());
            row->OnLaunch();
        }
    }
    // Opening and closing the list once writes the record (the close ends in ClearUnlockObj).
    if (IAchievementList* list = IAchievementList::Get()) {
        list->ShowPanel(nullptr);
        list->HidePanel();
    } else {
        ClearUnlockObj();
    }
    // Awards badges that the loaded or migrated counts already cover, without waiting for the next
    // event. It has to come before the flags are cleared below, since these awards are what would
    // set them.
    CheckForAchievementsUnlock();
    if (firstTimeLaunch) {
        for (auto& achievement : AllAchievements) achievement.SetIsAnimationPending();
        firstTimeLaunch = false;
    }
    IsAchievementManagerReady = true;
}

// The card, reminder and telemetry go out before the badge is awarded, so the new badge is worked
// out here as the saved one plus 1. With saved badge 1, a threshold of 10 and a count going from 9
// to 10, the card shows badge 2, 10 of 10, unlocked. A failure is logged and does not reach the
// caller.
void AchievementManager::IncreamentProperty(AllAchievementPropertyIDs id) {
    try {
        auto entryIt = NewAchData.PlayerAchievement.find(id);
        if (entryIt == NewAchData.PlayerAchievement.end()) throw std::out_of_range("no saved entry");
        SaveDataAchievement& entry = entryIt->second;
        entry.Value += 1;

        Achievement* achievement = nullptr;
        for (auto& candidate : AllAchievements) {
            if (candidate.Properties.empty()) throw std::out_of_range("an achievement without properties");
            // An achievement is found by its first property only. An id that is first in none of
            // them raises no card or telemetry, but its count still goes up and the unlock check
            // and save below still run.
            if (candidate.Properties.front().ID == id) {
                achievement = &candidate;
                break;
            }
        }
        if (achievement) {
            // An event for an achievement that is already unlocked raises the count in memory and
            // stops here: no card, telemetry, badge check or write. The count reaches the file
            // with the next save.
            if (achievement->IsUnlocked) return;
            const AchievementProperty& first = achievement->Properties.front();
            const int unlock = first.GetUnlockValue();
            int badge = static_cast<int>(entry.savedBaddge);
            const bool unlocked = entry.Value >= unlock;
            if (unlocked) {
                ++badge;
                if (auto* scheduler = QZ::LocalNotificationController::Instance()) {
                    // The reminder holds one entry per id. A second badge for the same id before
                    // the reminder is cleared only raises the badge number in the existing entry.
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
            // Badge numbers outside 1 to 3 become 0, the disabled icon, which is also what an
            // achievement without a badge shows until its first one is earned.
            OnAchievementNotification.Raise(AchievementCard{badge >= 1 && badge <= 3 ? badge : 0, achievement->Name,
                                                            entry.Value, unlock, id, unlocked});
            QZ::Count({.counter = "achievements",
                       .count = 0,
                       .kingdom = "task_progression",
                       .phylum = PropertyName(id),
                       .classs = std::to_string(entry.Value) + "/" + std::to_string(unlock),
                       .family = BadgeName(first.NextBadge)});
        }
        // Comes after the card and telemetry because they report the count and next badge as they
        // stood before an award. The save that follows is needed even when no badge was earned,
        // since the count itself has changed.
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
        // Completion is checked on both sides of the award: first so that an achievement already
        // unlocked is passed over, then again because the new badge may have been the last one.
        achievement.CheckAchievementCompleted();
        if (!achievement.IsUnlocked && achievement.HasBeenUnlocked()) {
            achievement.CheckAchievementCompleted();
            SaveIntoJson();
        }
    }
}

// Writes the whole record to the current file, whichever file it was loaded from, so migrated
// progress moves to the new format with the first save. A failed write is only reported; the
// progress stays in memory and the next save writes all of it again.
void AchievementManager::SaveIntoJson() {
    const std::string text = platform::json::WriteIndented(platform::json::ToTree(NewAchData));
    if (const engine::Status written = engine::FileIO::WriteAllText(newDataLocation, text); !written) {
        CrashLog("Trying to write file at location : $" + newDataLocation + " $" + VerdoCache::Pid());
        platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal(written.Message());
        engine::Debug::Log(written.Message());
    }
}

void AchievementManager::SaveAchievementData() {
    const std::string text = platform::json::WriteCompact(platform::json::ToTree(NewAchData));
    if (const engine::Status written = engine::FileIO::WriteAllText(newDataLocation, text); !written) {
        engine::Debug::Log(written.Message());
        CrashLog("Trying to write file at location : $" + newDataLocation);
        platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal(written.Message());
        return;
    }
    engine::Debug::Log("ach Achievement Data Saved");
}

void AchievementManager::RemoveSavedAchievementData() {
    engine::Debug::Log("Trying to delete saved Achievement Data");
    if (!engine::FileIO::Exists(DataLocation)) return;
    if (const engine::Status deleted = engine::FileIO::Delete(DataLocation); !deleted) {
        engine::Debug::Log(deleted.Message());
        return;
    }
    // Only the oldest file is deleted. The progress in memory stays, because this call adds
    // missing entries and resets none.
    PopulateProperties();
    engine::Debug::Log("Achievement Data Deleted");
}

void AchievementManager::SortAchievements() {
    const std::size_t count = AllAchievements.size();
    std::vector<std::size_t> order(count);
    std::vector<float> percent(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = i;
        percent[i] = AllAchievements[i].CalculatePercentage();
    }
    // Progress of 40, 100 and 75 is first ordered 100, 75, 40; the partition then moves the
    // completed one to the end, giving 75, 40, 100. Both steps are stable, so equal percentages
    // keep their relative order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return percent[a] > percent[b]; });
    std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return percent[i] < 100; });

    std::vector<Achievement> sorted;
    sorted.reserve(count);
    std::vector<std::size_t> movedTo(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Maps an old index to its new one. In the order 75, 40, 100 made from 40, 100, 75, old
        // index 2 goes to 0, 0 goes to 1 and 1 goes to 2.
        movedTo[order[i]] = i;
        sorted.push_back(std::move(AllAchievements[order[i]]));
    }
    // Each row follows its achievement to its new place.
    std::vector<std::pair<IAchievementRow*, std::size_t>> rows;
    if (AchievementItemHolder)
        for (engine::Transform* child : AchievementItemHolder->children()) {
            IAchievementRow* row = child->gameObject()->GetComponent<IAchievementRow>();
            Achievement* achievement = row ? row->GetAssociatedAchievement() : nullptr;
            // A row's old index is its pointer's distance from the start of the vector, so
            // pointers outside it are skipped. This must happen before the assignment below, which
            // replaces the storage they point into.
            if (!achievement || count == 0 || achievement < AllAchievements.data() ||
                achievement >= AllAchievements.data() + count)
                continue;
            rows.emplace_back(row, static_cast<std::size_t>(achievement - AllAchievements.data()));
        }
    AllAchievements = std::move(sorted);
    for (const auto& [row, was] : rows) row->SetAssociatedAchievement(&AllAchievements[movedTo[was]]);
}

void AchievementManager::DeleteSaveFile() {
    IncreamentProperty(AllAchievementPropertyIDs::MINI_ROUND_WIN);
}

void AchievementManager::SetGameNotif() {
    OnAchievementNotification.Raise(AchievementCard{static_cast<int>(BadgeProperty::Gold), "test description", 3, 30,
                                                    AllAchievementPropertyIDs::PLAY_GAME, true});
}

void AchievementManager::SetAdsNotif() {
    OnWatchAdsNotification.Raise("Watch an ad to play without breaks (test)",
                                 [] { engine::Debug::Log("Watch ads clicked"); });
}

void AchievementManager::CheckAndShowToast(std::function<void()> pendingCallback) {
    if (AchievementToastUnlockedItemHolder)
        for (engine::Transform* child : AchievementToastUnlockedItemHolder->children())
            engine::Object::Destroy(child->gameObject());
    IAchievementList* list = IAchievementList::Get();
    bool pending = false;
    // The call stands to the left of the || so that it runs for each achievement; the other way
    // round, the first pending one would keep the rest from being checked.
    for (auto& achievement : AllAchievements) pending = achievement.CheckAnimationPending() || pending;
    if (pending) {
        if (!canShowPopup) {
            QZ::Count({.counter = "popup", .count = 0, .kingdom = "achievement", .phylum = "auto"});
        }
        // Clearing the flag here also keeps the last block of this method from opening the panel a
        // second time.
        canShowPopup = false;
        if (list) {
            list->PlayConeExplotion();
            list->ShowPanel(pendingCallback);
        }
        ShowAchievementsInOrder();
    } else if (pendingCallback) {
        pendingCallback();
    }
    if (canShowPopup) {
        canShowPopup = false;
        if (list) list->ShowPanel(pendingCallback);
    }
}

void AchievementManager::ShowAchievementsInOrder() {
    // The player cannot scroll while rows are being brought into view. UnlockAchievements turns
    // scrolling back on when the queue runs out, and ClearUnlockObj does so when the panel closes
    // early.
    if (scrollRef) scrollRef->SetEnabled(false);
    // One queue at a time: a check while the rows play (the lobby loaded again) adds only rows not yet in it, and
    // leaves the list where the row in flight is shown.
    const bool playing = IsRoutineRunning(unlocking_);
    scrollPos = AchievementItemHolder;
    if (scrollPos && !playing) scrollPos->SetAnchoredPosition({0, 0});
    if (!playing) unLockedObj.clear();
    const auto queued = [this](const IAchievementRow* row) {
        return inFlight_.get() == row ||
               std::any_of(unLockedObj.begin(), unLockedObj.end(), [row](const auto& r) { return r.get() == row; });
    };
    if (AchievementItemHolder)
        for (engine::Transform* child : AchievementItemHolder->children()) {
            IAchievementRow* row = child->gameObject()->GetComponent<IAchievementRow>();
            Achievement* achievement = row ? row->GetAssociatedAchievement() : nullptr;
            if (achievement && achievement->currentState == AchievemetState::Unlocked && !(playing && queued(row)))
                unLockedObj.emplace_back(row);
        }
    // A routine that is already running picks up the rows added above, because its loop tests the
    // queue again after each animation.
    if (!playing) unlocking_ = StartRoutine(UnlockAchievements());
}

engine::Routine AchievementManager::UnlockAchievements() {
    while (!unLockedObj.empty()) {
        // The row leaves the queue before its animation starts but stays in inFlight_ while it
        // plays. That lets ClearUnlockObj finish it and keeps ShowAchievementsInOrder from
        // queueing it twice. A row that is gone or hidden is passed over without a wait.
        inFlight_ = unLockedObj.front();
        unLockedObj.pop_front();
        if (IAchievementRow* shown = NextRowInView(inFlight_.get())) co_await shown->InitialiseItem();
    }
    inFlight_ = nullptr;
    if (scrollRef) scrollRef->SetEnabled(true);
    ClearAchievementReminder();
    SaveIntoJson();
}

IAchievementRow* AchievementManager::NextRowInView(IAchievementRow* row) const {
    // The row interface gives no access to a transform, so the row is cast to its component. A
    // null row also gives null here and returns early.
    auto* component = dynamic_cast<engine::Component*>(row);
    if (!component || !component->gameObject()->activeInHierarchy()) return nullptr;
    engine::Transform* rowTransform = component->transform();
    RefreshLayout();
    // Positions grow more negative further down the list. With the limit at -900, a row at -1200
    // is scrolled into view and one at -300 leaves the list where it is.
    if (rowTransform->anchoredPosition().y < scrollAnimationValue && scrollRef && scrollRef->content) {
        const engine::Vector2 to = GetSnapToPositionToBringChildIntoView(scrollRef.get(), rowTransform);
        scrollRef->content->SetLocalPosition({to.x, to.y, 0});
    }
    return row;
}

void AchievementManager::ClearUnlockObj() {
    if (scrollRef) scrollRef->SetEnabled(true);
    // The routine is stopped before the queue is touched, so it cannot take another row meanwhile.
    // Its own closing steps then do not run, which is why this method turns scrolling on, clears
    // the reminder and saves by itself.
    StopAllRoutines();
    ClearAchievementReminder();
    // The row in flight ends in its final look with the queued ones.
    if (inFlight_) inFlight_->DisableItems();
    inFlight_ = nullptr;
    for (const auto& row : unLockedObj)
        if (row) row->DisableItems();
    unLockedObj.clear();
    SaveIntoJson();
}

// Moves the content by the opposite of the row's offset, then limits the result to the scroll
// range. With the viewport at y 0 and a row at y -1200, the wanted content position is y 1200.
// Without a scroll view the unlimited position is returned.
engine::Vector2 AchievementManager::GetSnapToPositionToBringChildIntoView(const engine::ScrollRect* scroll,
                                                                          const engine::Transform* child) {
    RefreshLayout();
    const engine::Transform* viewport = scroll && scroll->viewport ? scroll->viewport.get()
                                        : scroll                   ? scroll->transform()
                                                                   : nullptr;
    const engine::Vector3 view = viewport ? viewport->localPosition() : engine::Vector3{};
    const engine::Vector3 row = child ? child->localPosition() : engine::Vector3{};
    engine::Vector2 to{-(view.x + row.x), -(view.y + row.y)};
    if (!viewport || !scroll->content) return to;
    // Kept inside the content's range along a scrolling axis, so no blank space shows past either end and the next
    // drag starts from where the list stands; a fixed axis stays where it is.
    const engine::Rect area = viewport->rect();
    const engine::Rect own = scroll->content->rect();
    const engine::Vector3 at = scroll->content->localPosition();
    // `start` shows the content's left or top edge, `end` its other edge; a content smaller than the viewport stays
    // at its start.
    const auto keep = [](float wanted, float start, float end) {
        // std::clamp needs its lower bound first, and the two edges come in either order: for
        // content larger than the viewport, left is greater than right, while top is less than
        // bottom.
        return std::clamp(wanted, std::min(start, end), std::max(start, end));
    };
    const float left = area.x - own.x, right = area.x + area.width - (own.x + own.width);
    // For a viewport from -500 to 500 and content from -3000 to 0, top is 500 and bottom is 2500.
    // A wanted y of 1200 is kept, 100 becomes 500 and 2800 becomes 2500.
    const float top = area.y + area.height - (own.y + own.height), bottom = area.y - own.y;
    to.x = !scroll->horizontal ? at.x : own.width <= area.width ? left : keep(to.x, left, right);
    to.y = !scroll->vertical ? at.y : own.height <= area.height ? top : keep(to.y, top, bottom);
    return to;
}

namespace {

// Puts the picture of a badge, one of three, on `image`; None has no picture.
void ShowBadgePicture(engine::Image* image, BadgeProperty badge, const std::string& bronze, const std::string& silver,
                      const std::string& gold) {
    if (!image) return;
    // None leaves the image with the picture it had and only logs an error. Below, a badge that is
    // neither Bronze nor Silver gets the gold picture.
    if (badge == BadgeProperty::None) {
        engine::Debug::LogError("No picture for the badge None");
        return;
    }
    image->sprite = badge == BadgeProperty::Bronze ? bronze : badge == BadgeProperty::Silver ? silver : gold;
}

}  // namespace

void AchievementManager::SetMedals(engine::Image* image, BadgeProperty badge) const {
    ShowBadgePicture(image, badge, BrozeImage, SilverMedalImage, goldImage);
}

void AchievementManager::SetProgressBarIcon(engine::Image* image, BadgeProperty badge) const {
    ShowBadgePicture(image, badge, progressIconBronze, progressIconSilver, progressIconGold);
}

void AchievementManager::ClearAchievementReminder() {
    auto* scheduler = QZ::LocalNotificationController::Instance();
    // With no entries there is nothing to cancel. Emptying the list after the cancel lets the next
    // badge start a new reminder.
    if (!scheduler || scheduler->achData.empty()) return;
    scheduler->CancelLocalNotification(QZ::LocalNotifType::AchievementNotif);
    scheduler->achData.clear();
}

}  // namespace LOBBY
