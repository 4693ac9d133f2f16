#pragma once
// The table background, card back and card face in use, and the owned backgrounds and card backs.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Instance.h"

namespace PopupSystem {

class ShopOfflineData {
public:
    static constexpr int GameBackgroundMax = 10;
    static constexpr int CardBackMax = 5;
    static constexpr int CardFontMax = 5;

    /// The one shared record, made on first use.
    static ShopOfflineData& Get();

    int CurrentCardBack() const { return currentCardBack; }
    /// Keeps the index (negative counts as 0) and hands its picture to every card-back view.
    void CurrentCardBack(int index);
    /// The picture of the card back in use; empty until one is set from the catalogue.
    const std::string& CurrentCardBackMP() const { return currentCardBackMP; }

    /// Raised with the new card-back picture each time the card back is set; the card builders and the shuffle
    /// animation take it as their shared back picture.
    static inline engine::Event<const std::string&> CardBackImageChanged;

    int currentBackground = -1;
    std::vector<int> BackgroundUnlocks;
    int currentCardBack = -1;
    std::string currentCardBackMP;
    std::vector<int> CardBackUnlocks;
    int currentCardFont = -1;
    std::vector<int> CardFontUnlocks;

    /// Back to a new run's record (tests).
    static void ResetForTests();

private:
    friend class engine::LazyInstance<ShopOfflineData>;
    ShopOfflineData() = default;
};

}  // namespace PopupSystem
