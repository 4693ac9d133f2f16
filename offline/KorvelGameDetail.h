#pragma once
// What the deal engine's own files share: the silent view, the kit's manager, seat texts and card sums.

#include <algorithm>
#include <string>

#include "cardgame/kit/CardType.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/kit/ICard.h"
#include "cardgame/rules/KorvelCard.h"
#include "engine/core/Math.h"
#include "lobby/achievements/AllAchievementPropertyIDs.h"
#include "offline/SilentTableView.h"

namespace Korvel::game_detail {

using LOBBY::AllAchievementPropertyIDs;
using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::CardRef;
using ZUNDRA_KIT::CardType;
using ZUNDRA_KIT::PlayerType;

inline SilentTableView& Silent() {
    static SilentTableView view;
    return view;
}

inline ZUNDRA_KIT::GameManager* Manager() {
    return ZUNDRA_KIT::GameManager::instance.get();
}

inline constexpr const char* kDismissPrefix[] = {"You ", "Opponent(RIGHT) ", "Your Partner ", "Opponent(LEFT) "};
inline constexpr const char* kPairHolder[] = {"You've", "opponent (RIGHT)", "Your Partner", "opponent (LEFT)"};
// The trump token on its slot, and while the reveal shows it.
inline constexpr engine::Vector2 kTrumpTokenAt{0, -7};
inline constexpr float kTrumpTokenScale = 0.55f;
inline constexpr engine::Vector2 kTrumpShownAt{0, 55};
inline constexpr float kTrumpShownScale = 1.15f;

inline constexpr const char* kBidLine[] = {"You (", "Right (", "Top (", "Left ("};

inline int JackCount(const CardList& cards) {
    return static_cast<int>(
        std::count_if(cards.begin(), cards.end(), [](const CardRef& c) { return c && c->GetValue() == 11; }));
}

inline int PointsOfList(const CardList& cards) {
    int sum = 0;
    for (const auto& c : cards)
        if (c) sum += PointsOf(*c);
    return sum;
}

}  // namespace Korvel::game_detail
