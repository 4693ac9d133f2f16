/*
 * Holds the pacing settings and derives the frame length, where vertical sync, reckoned at 60 a
 * second, overrides the target rate.
 */
#include "engine/time/FramePacing.h"

namespace engine {

int FramePacing::vSyncCount = 1;
int FramePacing::targetFrameRate = 60;
int FramePacing::renderFrameInterval = 1;

double FramePacing::FrameBudget() {
    if (vSyncCount > 0) return vSyncCount / 60.0;
    if (targetFrameRate <= 0) return 0;
    return 1.0 / targetFrameRate;
}

void FramePacing::Reset() {
    vSyncCount = 1;
    targetFrameRate = 60;
    renderFrameInterval = 1;
}

}  // namespace engine
