#pragma once

namespace Korvel {

/// A local seat, counted from the device's player.
enum class PlayerIdentity { CLIENT = 0, RIGHT = 1, TOP = 2, LEFT = 3 };

}  // namespace Korvel
