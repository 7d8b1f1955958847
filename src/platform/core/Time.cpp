/*
 * Cleans up what callers set on the shared static clock and restarts its running values.
 */
#include "platform/core/Time.h"

#include <cmath>

namespace fq {

void Time::SetTimeScale(float scale) {
    s_timeScale = (std::isnan(scale) || scale < 0) ? 0.0f : scale;
}

void Time::SetTargetFrameRate(int fps) { s_targetFrameRate = fps < 1 ? 1 : fps; }

// The target frame rate and the physics step length survive a reset.
void Time::Reset() {
    s_time = 0;
    s_deltaTime = 0;
    s_unscaledTime = 0;
    s_unscaledDeltaTime = 0;
    s_timeScale = 1;
    s_frameCount = 0;
    s_inPhysicsStep = false;
    s_frameDeltaTime = 0;
}

} // namespace fq
