// The game clock: fixed frame step, time scale, game, unscaled and real time.
#pragma once
#include <cstdint>

namespace fq {

class Time {
public:
    /// Game time of the current frame (frozen while timeScale is 0).
    static double time() { return s_time; }
    /// Game seconds of the current frame: frame step × time scale.
    static float deltaTime() { return s_deltaTime; }
    /// Unscaled time since start (advances by the frame step each frame; real time in a window).
    static double unscaledTime() { return s_unscaledTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    /// Real seconds since start; the same as unscaledTime in the fixed-step loop.
    static double realtimeSinceStartup() { return s_unscaledTime; }
    static float fixedDeltaTime() { return s_fixedDeltaTime; }
    static float timeScale() { return s_timeScale; }
    /// Negative and not-a-number scales count as 0.
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount() { return s_frameCount; }
    static int targetFrameRate() { return s_targetFrameRate; }
    /// Frames per second of the logic step (30 unless a caller asks otherwise; at least 1).
    static void SetTargetFrameRate(int fps);
    /// Seconds of one frame step at the target frame rate.
    static float FrameStep() { return 1.0f / static_cast<float>(s_targetFrameRate); }
    /// True while the physics step runs (deltaTime then reads the physics step).
    static bool inPhysicsStep() { return s_inPhysicsStep; }

    static void Reset();

private:
    friend class Engine;
    static inline double s_time = 0;
    static inline float s_deltaTime = 0;
    static inline double s_unscaledTime = 0;
    static inline float s_unscaledDeltaTime = 0;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline float s_timeScale = 1;
    static inline std::uint64_t s_frameCount = 0;
    static inline int s_targetFrameRate = 30;
    static inline bool s_inPhysicsStep = false;
    static inline float s_frameDeltaTime = 0;
};

} // namespace fq
