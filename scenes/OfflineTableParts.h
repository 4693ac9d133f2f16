#pragma once
// The parts of the offline table scene that its builders share: the objects each area hangs its own objects on,
// the seats' places on the 1080 x 1920 canvas, and the small object builders of the table.

#include <array>
#include <functional>
#include <string>

#include "app/ui/ButtonSound.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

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
    std::array<ZUNDRA_KIT::CardPool*, 4> hands{};      ///< index = seat
    std::array<engine::GameObject*, 4> seatRoots{};    ///< index = seat; made by BuildTableSeats
    AnimAvater::AnimAvatarRef* characters = nullptr;    ///< the animated characters; made by BuildTableSeats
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

inline constexpr Color kInk{0.07f, 0.09f, 0.13f, 1};
inline constexpr Color kPaper{0.97f, 0.95f, 0.90f, 1};
inline constexpr Color kGold{0.85f, 0.69f, 0.22f, 1};
inline constexpr Color kGreen{0.16f, 0.55f, 0.33f, 1};
inline constexpr Color kRed{0.72f, 0.20f, 0.18f, 1};
inline constexpr Color kShade{0, 0, 0, 0.55f};
inline constexpr Color kWhite{1, 1, 1, 1};

// Objects of the table, each a rectangle of `size` centred at `at` from its parent's centre.
struct Layout {
    static GameObject* Rect(const std::string& name, GameObject* parent, Vector2 size, Vector2 at = {0, 0}) {
        return Korvel::UiBuild::Box(name, parent, size, at);
    }
    static GameObject* Full(const std::string& name, GameObject* parent) {
        return Korvel::UiBuild::Stretch(name, parent);
    }
    static engine::Image* Fill(GameObject* go, Color color, const std::string& sprite = "ui/round") {
        return Korvel::UiBuild::Paint(go, color, sprite);
    }
    static engine::Text* Write(GameObject* go, const std::string& text, float size, Color color, bool bold = false) {
        const auto style = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
        return Korvel::UiBuild::Label(go, text, size, color, style);
    }
    static engine::Text* TextAt(const std::string& name, GameObject* parent, Vector2 size, Vector2 at,
                                const std::string& text, float fontSize, Color color, bool bold = false) {
        return Write(Rect(name, parent, size, at), text, fontSize, color, bold);
    }
    static engine::Button* Press(const std::string& name, GameObject* parent, Vector2 size, Vector2 at, Color color,
                                 const std::string& text, std::function<void()> onClick, float fontSize = 44) {
        GameObject* go = Rect(name, parent, size, at);
        Fill(go, color, "ui/pill");
        auto* button = go->AddComponent<engine::Button>();
        go->AddComponent<Korvel::ButtonSound>();
        Write(Full("Text", go), text, fontSize, kWhite, true);
        if (onClick) button->onClick.AddListener(std::move(onClick));
        return button;
    }
};


struct SeatPlace {
    Vector2 hand;      // centre of the seat's hand
    float rotation;    // of the hand
    Vector2 name;      // centre of the name label
    Vector2 played;    // where its played card rests, from the table centre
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
