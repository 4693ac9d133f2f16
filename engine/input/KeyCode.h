#pragma once
// Keys the game reads. A phone's back key and the desktop's Escape are the same key.

namespace engine {

enum class KeyCode { None, Escape, Back = Escape, Return, Backspace };

}  // namespace engine
