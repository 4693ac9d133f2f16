#pragma once
// The parts of the offline table scene that its builders share: the objects each area hangs its own objects on
// and the seats' places on the 1080 x 1920 canvas.

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace ZUNDRA_KIT {
class CardPool;
class GameManager;
}  // namespace ZUNDRA_KIT

namespace AnimAvater {
class AnimAvatarRef;
}

namespace Korvel {
class KorvelGame;
class KorvelGameController;
class KorvelUIManager;
}  // namespace Korvel

namespace scenes {

/// What the table scene has made when it hands over to each area's builder.
struct TableParts {
    engine::GameObject* table = nullptr;    ///< the table canvas (order 0): background, hands, seats, buttons
    engine::GameObject* overlay = nullptr;  ///< the canvas over it (order 10): panels and windows
    engine::GameObject* played = nullptr;   ///< parent of the played cards, at the table's centre
    Korvel::KorvelUIManager* ui = nullptr;
    Korvel::KorvelGame* game = nullptr;
    Korvel::KorvelGameController* controller = nullptr;
    ZUNDRA_KIT::GameManager* manager = nullptr;
    std::array<ZUNDRA_KIT::CardPool*, 4> hands{};     ///< index = seat
    std::array<engine::GameObject*, 4> seatRoots{};   ///< index = seat; made by BuildTableSeats
    AnimAvater::AnimAvatarRef* characters = nullptr;  ///< the animated characters; made by BuildTableSeats
};

/// The four seats: avatar roots, names, bid texts, glows and badges.
void BuildTableSeats(TableParts& parts);
/// Emotes, quick chat and the table's particles.
void BuildTableChat(TableParts& parts);
/// The settings button and panel.
void BuildTableSettings(TableParts& parts);
/// What a watched live match adds to the table.
void BuildTableViewer(TableParts& parts);

namespace table {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

struct SeatPlace {
    Vector2 hand;    // centre of the seat's hand
    float rotation;  // of the hand
    Vector2 name;    // centre of the name label
    Vector2 played;  // where its played card rests, from the table centre
    bool fan;
};

// 0 the player at the bottom, 1 right, 2 partner at the top, 3 left.
inline constexpr std::array<SeatPlace, 4> kSeats{{
    {{0, -700}, 0, {-330, -420}, {0, -140}, true},
    {{430, 80}, 90, {390, -300}, {140, 0}, false},
    {{0, 560}, 180, {0, 390}, {0, 140}, false},
    {{-430, 80}, -90, {-390, -300}, {-140, 0}, false},
}};

}  // namespace table

}  // namespace scenes
