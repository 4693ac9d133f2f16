#pragma once
// Platform services report failures with the engine's result types.

#include "engine/storage/Result.h"

namespace platform {

using engine::Error;
using engine::Result;
using engine::Status;

}  // namespace platform
