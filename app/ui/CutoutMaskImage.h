#pragma once
// An image that cuts a hole into what its surrounding mask covers: drawn only where the mask is not.

#include "engine/ui/Image.h"

namespace Korvel {

class CutoutMaskImage final : public engine::Image {
public:
    CutoutMaskImage() { drawOutsideMask_ = true; }
    CutoutMaskImage(const CutoutMaskImage&) = default;
};

}  // namespace Korvel
