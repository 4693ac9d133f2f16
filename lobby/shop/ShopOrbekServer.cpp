/*
 * Keeps the owned and used cosmetics in step between three places: PlayerPrefs as the lasting
 * store, the in-memory looks and shop records that screens read, and the backend. LoadData fills
 * the records at the start and after a login, from the stored lists, a first login copy or
 * defaults, then raises DataLodded. Later changes go through SetUnlockUpdate and SetUsingItem,
 * which write PlayerPrefs first and send to the backend only when logged in. Lists are stored as
 * ids joined by underscores.
 */
#include "lobby/shop/ShopOrbekServer.h"

#include <algorithm>
#include <charconv>

#include "app/util/GameRandom.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/EventData.h"
#include "lobby/shop/ShopOfflineData.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/StatsController.h"

namespace PopupSystem {

namespace {

// The types taken over from the login data; a type missing from this list is neither copied nor
// has its ad counts restored.
const char* const kCopiedTypes[] = {ShopOrbekServer::Avatar, ShopOrbekServer::Frame, ShopOrbekServer::Background,
                                    ShopOrbekServer::CardBack};

bool LoginDone() {
    auto* sdk = QZSDK_::QZSDKController::instance.get();
    return sdk && sdk->IsLoginDone();
}

// Backgrounds and card backs have one item in use, stored as a list like the per-seat looks, so
// only the first id matters.
int FirstOr(const std::vector<int>& list, int fallback) {
    return list.empty() ? fallback : list.front();
}

}  // namespace

// Only keeps the data; LoadData applies it later, so this must come before the load that should
// use it. An empty value clears the earlier copy, and without a store object the data is dropped.
void ShopOrbekServer::TakeLoginShopData(const std::optional<platform::json::Tree>& shop) {
    if (ShopOrbekServer* store = Get()) store->loginShopData = shop;
}

void ShopOrbekServer::Awake() {
    instance.Claim(this);
}

void ShopOrbekServer::Start() {
    LoadData();
    // The first load does not wait for a login; a later login runs LoadData again with the shop
    // data held by then.
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) loginDone_ = sdk->LoginDone.Add([this] { LoadData(); });
}

void ShopOrbekServer::OnDestroy() {
    // The handler captures this object, so it must be gone from the event before the object is.
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->LoginDone.Remove(loginDone_);
    instance.Release(this);
}

// No underscore is put before the first id: an empty list with 500 gives "500", and adding 501
// gives "500_501".
std::string ShopOrbekServer::AddStrArray(const std::string& list, int id) {
    return list.empty() ? std::to_string(id) : list + "_" + std::to_string(id);
}

std::string ShopOrbekServer::ListToStr(const std::vector<int>& list) {
    std::string text;
    for (int id : list) text = AddStrArray(text, id);
    return text;
}

// Adds to the list without clearing it, so callers pass an empty one. "500_x_502" adds 500 and
// 502.
void ShopOrbekServer::StrToIntList(const std::string& text, std::vector<int>& list) {
    if (text.empty()) return;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no further underscore, find returns npos and min turns that into the end of the
        // text. The next start then lies past the end and stops the loop.
        const std::size_t end = std::min(text.find('_', start), text.size());
        int value = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
        // A piece that is not a number is skipped rather than read as a wrong id.
        if (ec == std::errc() && ptr == text.data() + end) list.push_back(value);
        start = end + 1;
    }
}

std::vector<int> ShopOrbekServer::GetUnlocks(const std::string& type) const {
    std::vector<int> list;
    StrToIntList(engine::PlayerPrefs::GetString(Key(type, Unlocked), ""), list);
    return list;
}

std::vector<int> ShopOrbekServer::GetUsingItem(const std::string& type) const {
    // Types other than Avatar share the frame default when nothing is stored.
    const std::string fallback = type == Avatar ? UsingDefaultAvatar : UsingDefaultFrame;
    std::vector<int> list;
    StrToIntList(engine::PlayerPrefs::GetString(Key(type, UsingIds), fallback), list);
    return list;
}

int ShopOrbekServer::GetAdsUpdate(const std::string& type, int id) const {
    return engine::PlayerPrefs::GetInt(Key(type, id), 0);
}

void ShopOrbekServer::SetAdsUpdateIncrease(const std::string& type, int id) {
    engine::PlayerPrefs::SetInt(Key(type, id), GetAdsUpdate(type, id) + 1);
}

void ShopOrbekServer::SetAdsUpdate(const std::string& key, int count) {
    engine::PlayerPrefs::SetInt(key, count);
}

void ShopOrbekServer::LoadData() {
    const std::optional<platform::json::Tree>& shop = loginShopData;
    if (!shop) SetDefalultData();
    // Once the flag is 1 the stored lists win, and later login data no longer overwrites them.
    // This keeps choices made on the device since the first copy.
    if (engine::PlayerPrefs::GetInt(UpTodate, 0) == 1) {
        UpdateDataClass();
        return;
    }
    if (shop) {
        for (const char* type : kCopiedTypes) UpdateOffline(*shop, type, Unlocked);
        for (const char* type : kCopiedTypes) UpdateOffline(*shop, type, UsingIds);
        for (const char* type : kCopiedTypes) UpdateOfflineAds(*shop, type);
        // Reads back what the three loops just stored, so they must run first. The flag is set
        // only afterwards; a run that ends earlier copies the login data again.
        UpdateDataClass();
        engine::PlayerPrefs::SetInt(UpTodate, 1);
        engine::Debug::Log("Shop data from login: " + platform::json::WriteCompact(*shop));
    } else {
        SetDefalultData();
    }
    isLoadedOfflineMode = true;
}

void ShopOrbekServer::UpdateOffline(const platform::json::Tree& shop, const std::string& type,
                                    const std::string& category) {
    // A missing type or category leaves the stored list as it was, whereas an empty array replaces
    // it with an empty list. Entries that are not integers are dropped, so [500, "a", 3] is stored
    // as "500_3".
    if (!shop.is_object() || !shop.contains(type) || !shop[type].is_object() || !shop[type].contains(category)) return;
    const auto& array = shop[type][category];
    if (!array.is_array()) return;
    std::vector<int> list;
    for (const auto& item : array)
        if (item.is_number_integer()) list.push_back(item.get<int>());
    engine::PlayerPrefs::SetString(Key(type, category), ListToStr(list));
}

// The counts are an object of id to number. The stored name is the type followed directly by the
// id text, and existing counts are replaced, not added to.
void ShopOrbekServer::UpdateOfflineAds(const platform::json::Tree& shop, const std::string& type) {
    if (!shop.is_object() || !shop.contains(type) || !shop[type].is_object() || !shop[type].contains(Ads)) return;
    const auto& ads = shop[type][Ads];
    if (!ads.is_object()) return;
    for (const auto& [key, count] : ads.items())
        if (count.is_number_integer()) SetAdsUpdate(type + key, count.get<int>());
}

void ShopOrbekServer::LoadDataWhenOffline() {
    // Makes repeated calls harmless: once the flag is set, the records are not rebuilt and the
    // other seats' looks are not drawn again.
    if (isLoadedOfflineMode) return;
    if (engine::PlayerPrefs::GetInt(UpTodate, 0) == 1) {
        UpdateDataClass();
    } else {
        SetDefalultData();
    }
    isLoadedOfflineMode = true;
}

// Fills only the in-memory records and writes nothing to PlayerPrefs, so a later load can still
// take stored or login data.
void ShopOrbekServer::SetDefalultData() {
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    looks.AvatarUsing = {500, 501, 502, 503};
    looks.AvatarUnlocks = {500, 501, 502, 503};
    looks.FrameUsing = {-1, -1, -1, -1};
    auto& shop = ShopOfflineData::Get();
    shop.BackgroundUnlocks.clear();
    shop.currentBackground = -1;
    shop.CardBackUnlocks.clear();
    // The setter turns -1 into 0, so the card back in use becomes index 0, while the background
    // above stays at -1.
    shop.CurrentCardBack(-1);
    RandomAvatarAndFrame();
    DataLodded.Raise();
}

void ShopOrbekServer::UpdateDataClass() {
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    looks.AvatarUnlocks = GetUnlocks(Avatar);
    looks.AvatarUsing = GetUsingItem(Avatar);
    looks.FrameUnlocks = GetUnlocks(Frame);
    looks.FrameUsing = GetUsingItem(Frame);
    // The looks records hold one id per seat; a shorter stored list is padded with the defaults.
    const std::vector<int> defaultAvatars = {500, 501, 502, 503};
    while (looks.AvatarUsing.size() < 4) looks.AvatarUsing.push_back(defaultAvatars[looks.AvatarUsing.size()]);
    while (looks.FrameUsing.size() < 4) looks.FrameUsing.push_back(-1);
    auto& shop = ShopOfflineData::Get();
    shop.BackgroundUnlocks = GetUnlocks(Background);
    shop.currentBackground = FirstOr(GetUsingItem(Background), -1);
    shop.CardBackUnlocks = GetUnlocks(CardBack);
    shop.CurrentCardBack(FirstOr(GetUsingItem(CardBack), -1));
    RandomAvatarAndFrame();
    // Raised after the random looks are drawn, so listeners see the final values. The daily report
    // follows because it counts the records filled above.
    DataLodded.Raise();
    SentEverydayEvent();
}

void ShopOrbekServer::SetUnlockUpdate(const std::string& type, int id) {
    // An id already owned is not stored, held or reported again.
    const std::vector<int> owned = GetUnlocks(type);
    if (std::find(owned.begin(), owned.end(), id) != owned.end()) return;
    engine::PlayerPrefs::SetString(Key(type, Unlocked),
                                   AddStrArray(engine::PlayerPrefs::GetString(Key(type, Unlocked), ""), id));
    // PlayerPrefs is already written here, so the unlock is kept locally even without a login.
    if (LoginDone()) StartRoutine(DBUnlockUpdate(type, id));
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    auto add = [id](std::vector<int>& list) {
        // The memory list is checked separately from the stored one, because the default avatars
        // are in it without being stored.
        if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    };
    if (type == Avatar) add(looks.AvatarUnlocks);
    if (type == Frame) add(looks.FrameUnlocks);
}

// Changes one seat's entry and rewrites the whole list; seats outside 0 to 3 are ignored. If "7"
// is stored for avatars, setting seat 2 to 12 pads the list to 7, 501, 502, 503 and stores
// "7_501_12_503".
void ShopOrbekServer::SetUsingItem(const std::string& type, int id, int playerID) {
    if (playerID < 0 || playerID > 3) return;
    std::vector<int> list = GetUsingItem(type);
    const std::vector<int> fallback = type == Avatar ? std::vector<int>{500, 501, 502, 503} : std::vector<int>(4, -1);
    while (list.size() < 4) list.push_back(fallback[list.size()]);
    list[static_cast<std::size_t>(playerID)] = id;
    engine::PlayerPrefs::SetString(Key(type, UsingIds), ListToStr(list));
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    auto& inUse = type == Avatar ? looks.AvatarUsing : looks.FrameUsing;
    // inUse refers to the frame list for types other than Avatar, so without this test a
    // background or card back would overwrite a seat's frame.
    if (type == Avatar || type == Frame) {
        if (inUse.size() < 4) inUse.resize(4, type == Avatar ? 500 : -1);
        inUse[static_cast<std::size_t>(playerID)] = id;
    }
    if (LoginDone()) StartRoutine(DBUsingItem(type, id, playerID));
}

// The type is taken by value because the routine goes on after the caller has returned; a
// reference could then point at a dead string.
engine::Routine ShopOrbekServer::DBUnlockUpdate(std::string type, int id) {
    co_await engine::WaitForSeconds(1);
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->ShopUnlockUpdate(type, id);
}

engine::Routine ShopOrbekServer::DBUsingItem(std::string type, int id, int playerID) {
    co_await engine::WaitForSeconds(1);
    // The controller is looked up after the wait, since it may have changed or gone in that
    // second.
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->ShopUsingItem(type, id, playerID);
}

// Gives seats 1 to 3 a random avatar or frame and leaves seat 0, the player's own, alone. The
// result stays in memory, so the next load draws again.
void ShopOrbekServer::RandomAvatarAndFrame() {
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    // The seats index up to 3 below, so both lists need four entries.
    if (looks.AvatarUsing.size() < 4) looks.AvatarUsing.resize(4, -1);
    if (looks.FrameUsing.size() < 4) looks.FrameUsing.resize(4, -1);
    std::mt19937& random = Korvel::GameRandom::Generator();  // the game's source, so --seed repeats the looks
    std::vector<int> seats = {1, 2, 3};
    Shuffle(random, seats);
    // Both ends are included: characters 0 to 7 and frames 0 to 21.
    std::uniform_int_distribution<int> character(0, 7);
    std::uniform_int_distribution<int> frame(0, 21);
    const auto s0 = static_cast<std::size_t>(seats[0]);
    const auto s1 = static_cast<std::size_t>(seats[1]);
    const auto s2 = static_cast<std::size_t>(seats[2]);
    // The first shuffled seat decides the mix. Order 3, 1, 2 gives avatars to seats 3 and 1 and a
    // frame to seat 2; order 2, 1, 3 gives frames to seats 2 and 1 and an avatar to seat 3.
    if (seats[0] % 2 == 1) {
        looks.AvatarUsing[s0] = character(random);
        looks.AvatarUsing[s1] = character(random);
        looks.FrameUsing[s2] = frame(random);
    } else {
        looks.FrameUsing[s0] = frame(random);
        looks.FrameUsing[s1] = frame(random);
        looks.AvatarUsing[s2] = character(random);
    }
}

bool ShopOrbekServer::ShouldUpdateToday() const {
    // A missing entry reads as -1, which matches no weekday, so the first run reports.
    return engine::DateTime::Now().dayOfWeek != engine::PlayerPrefs::GetInt(Today, -1);
}

void ShopOrbekServer::SentEverydayEvent() {
    if (!ShouldUpdateToday()) return;
    // Without a recorder the day is not marked, so that the report goes out at the next load.
    if (QZ::StatsController::GetInstance()) {
        const auto& looks = AnimAvater::AvaterOfflineData::Instance();
        const auto& shop = ShopOfflineData::Get();
        using Words = AnimAvater::EventData;
        const auto count = [&](int n, const std::string& kingdom, const std::string& phylum,
                               const std::string& classs) {
            QZ::Count(
                {.counter = Words::Collectibles, .count = n, .kingdom = kingdom, .phylum = phylum, .classs = classs});
        };
        int animated = 0, pictures = 0;
        for (int id : looks.AvatarUnlocks) (id < 500 ? animated : pictures)++;
        // Seat 0 is the player's own and is not touched by the random looks, so the report shows a
        // real choice or default.
        const int avatar = looks.AvatarUsing.empty() ? -1 : looks.AvatarUsing[0];
        const int frameInUse = looks.FrameUsing.empty() ? -1 : looks.FrameUsing[0];
        count(animated, Words::AvatarAnim, "", "");
        count(pictures, Words::AvatarSprite, "", "");
        count(static_cast<int>(looks.FrameUnlocks.size()), Words::Frame, "", "");
        // The class field tells default pictures from the rest: avatar 501 sends "false", avatar 7
        // sends "true".
        count(1, Words::AvatarInUseToday, std::to_string(avatar), avatar >= 500 && avatar <= 503 ? "false" : "true");
        count(1, Words::FrameInUseToday, std::to_string(frameInUse), "true");
        count(static_cast<int>(shop.BackgroundUnlocks.size()), Words::Background, "", "");
        count(1, Words::BackgroundInUseToday, std::to_string(shop.currentBackground), "true");
        count(static_cast<int>(shop.CardBackUnlocks.size()), Words::CardBack, "", "");
        count(1, Words::CardBackInUseToday, std::to_string(shop.currentCardBack), "true");
        // Marked after the rows are counted, so that further loads on the same day send nothing.
        engine::PlayerPrefs::SetInt(Today, engine::DateTime::Now().dayOfWeek);
    }
}

}  // namespace PopupSystem
