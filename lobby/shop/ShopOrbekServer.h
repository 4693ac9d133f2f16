#pragma once
// The cosmetics store: which items the player owns and uses, kept in step in the preferences (the device's
// copy), the shared looks records and, once the backend login is done, the backend. It also gives the offline
// table's bots random looks at every load and sends a once-a-day report of the player's collectibles.

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "platform/json/Json.h"

namespace PopupSystem {

class ShopOrbekServer final : public engine::Behaviour {
public:
    static constexpr const char* Avatar = "avatar";
    static constexpr const char* Frame = "frame";
    static constexpr const char* Background = "background";
    static constexpr const char* CardBack = "card_back";
    static constexpr const char* CardFont = "card_font";
    static constexpr const char* Unlocked = "unlocked";
    static constexpr const char* UsingIds = "using_ids";
    static constexpr const char* Ads = "ads";
    static constexpr const char* UpTodate = "shop_uptodate";
    static constexpr const char* Today = "today_int";
    static constexpr const char* UsingDefaultAvatar = "500_501_502_503";
    static constexpr const char* UsingDefaultFrame = "-1_-1_-1_-1";

    static inline engine::SceneInstance<ShopOrbekServer> instance;
    static ShopOrbekServer* Get() { return instance.get(); }

    /// The hand-over's receiver of the login's shop object: the store keeps it for its next load.
    static void TakeLoginShopData(const std::optional<platform::json::Tree>& shop);

    /// The start-up and post-login load.
    void LoadData();
    /// Loads from the device once, when nothing was loaded yet.
    void LoadDataWhenOffline();
    void SetUnlockUpdate(const std::string& type, int id);
    /// Records the item in use on a seat (0..3; other seats are ignored).
    void SetUsingItem(const std::string& type, int id, int playerID);

    std::vector<int> GetUnlocks(const std::string& type) const;
    std::vector<int> GetUsingItem(const std::string& type) const;
    int GetAdsUpdate(const std::string& type, int id) const;
    void SetAdsUpdateIncrease(const std::string& type, int id);
    void SetAdsUpdate(const std::string& key, int count);

    static std::string Key(const std::string& type, const std::string& category) { return type + "_" + category; }
    static std::string Key(const std::string& type, int id) { return type + "item_" + std::to_string(id); }
    static std::string AddStrArray(const std::string& list, int id);
    static std::string ListToStr(const std::vector<int>& list);
    static void StrToIntList(const std::string& text, std::vector<int>& list);

    void UpdateDataClass();
    void SetDefalultData();
    /// Random looks for the bot seats 1..3; seat 0 is never touched.
    void RandomAvatarAndFrame();
    void SentEverydayEvent();
    bool ShouldUpdateToday() const;

    template <class T>
    static void Shuffle(std::mt19937& random, std::vector<T>& items) {
        for (std::size_t n = items.size(); n > 1; --n) {
            const std::size_t j = std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
            std::swap(items[n - 1], items[j]);
        }
    }

    /// Raised after every load into the looks records.
    engine::Event<> DataLodded;
    bool isLoadedOfflineMode = false;
    /// The login's shop object (none until a login of the run brought one).
    std::optional<platform::json::Tree> loginShopData;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void UpdateOffline(const platform::json::Tree& shop, const std::string& type, const std::string& category);
    void UpdateOfflineAds(const platform::json::Tree& shop, const std::string& type);
    engine::Routine DBUnlockUpdate(std::string type, int id);
    engine::Routine DBUsingItem(std::string type, int id, int playerID);

    engine::Subscription loginDone_;
};

}  // namespace PopupSystem
