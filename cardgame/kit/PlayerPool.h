#pragma once
// Makes the table's seats: one scene object "Player <index>" per seat under the pool's object.

#include <functional>
#include <vector>

#include "cardgame/kit/Player.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace ZUNDRA_KIT {

class PlayerPool : public engine::Behaviour {
public:
    /// Adds the seat component to a new seat object.
    using SeatFactory = std::function<Player*(engine::GameObject& seatObject)>;

    virtual void InitAllPlayers() = 0;

    /// A new seat at index = current number of seats, of the kind `make` attaches.
    Player* AddPlayer(const SeatFactory& make, PlayerType type, engine::Handle<CardPoolBase> pool);
    template <class T>
    T* AddPlayer(PlayerType type, engine::Handle<CardPoolBase> pool) {
        return static_cast<T*>(
            AddPlayer([](engine::GameObject& o) -> Player* { return o.AddComponent<T>(); }, type, std::move(pool)));
    }
    const PlayerList& GetPlayers() const { return players; }

    PlayerList players;

protected:
    PlayerPool() = default;
    PlayerPool(const PlayerPool&) = default;
};

}  // namespace ZUNDRA_KIT
