/*
 * Creates a seat object under the pool, has the factory attach the seat component and appends the
 * result to the list.
 */
#include "cardgame/kit/PlayerPool.h"

#include <string>

namespace ZUNDRA_KIT {

Player* PlayerPool::AddPlayer(const SeatFactory& make, PlayerType type, engine::Handle<CardPoolBase> pool) {
    // Taken before the append, so a seat's index equals its position in `players`.
    const int index = static_cast<int>(players.size());
    auto* object = engine::GameObject::Create("Player " + std::to_string(index), gameObject());
    Player* seat = make ? make(*object) : nullptr;
    if (!seat) return nullptr;
    seat->indexInPlayerPool = index;
    seat->playerType = type;
    seat->cardPool = std::move(pool);
    players.emplace_back(seat);
    return seat;
}

}  // namespace ZUNDRA_KIT
