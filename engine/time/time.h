#pragma once

#include <cstdint>

namespace hc {

/// The engine's clocks. Scaled time follows the time scale (0 stops it, and with it physics, waits and
/// deferred calls); unscaled time is the real frame time in windowed runs and the fixed frame time in
/// headless runs, so a headless run repeats exactly.
class Time {
public:
    /// Default length of one physics step in seconds.
    static constexpr float kDefaultFixedStep = 0.02f;

    /// The current time step: the physics step inside a physics step, the scaled frame time elsewhere.
    float GetDeltaTime() const { return mInPhysicsStep ? mFixedStep : mFrameTime; }
    /// Scaled length of the current frame.
    float GetFrameTime() const { return mFrameTime; }
    /// Unscaled length of the current frame.
    float GetUnscaledFrameTime() const { return mUnscaledFrameTime; }
    /// Scaled seconds since the engine started (inside a physics step: the time of that step).
    double GetTime() const { return mInPhysicsStep ? mPhysicsTime : mTime; }
    /// Unscaled seconds since the engine started.
    double GetUnscaledTime() const { return mUnscaledTime; }
    /// Scaled seconds since the active scene finished loading.
    double GetTimeSinceSceneLoad() const { return mTime - mSceneLoadTime; }
    /// Factor from unscaled to scaled time.
    float GetTimeScale() const { return mTimeScale; }
    /// Sets the time scale; negative values count as 0.
    void SetTimeScale(float scale) { mTimeScale = scale > 0.0f ? scale : 0.0f; }
    /// Length of one physics step.
    float GetFixedStep() const { return mFixedStep; }
    /// Sets the physics step length (positive).
    void SetFixedStep(float step);
    /// How far the frame has come from the latest physics step towards the next, 0 to 1: the fraction that
    /// interpolated bodies are drawn at between their previous and latest step.
    float GetStepAlpha() const {
        const double alpha = mAccumulator / mFixedStep;
        return alpha <= 0.0 ? 0.0f : alpha >= 1.0 ? 1.0f : static_cast<float>(alpha);
    }
    /// Frames started since the engine started (the first tick is frame 1).
    uint64_t GetFrameCount() const { return mFrameCount; }
    /// Physics steps taken since the engine started.
    uint64_t GetPhysicsStepCount() const { return mPhysicsStepCount; }
    /// True while physics-step hooks and the simulation run.
    bool IsInPhysicsStep() const { return mInPhysicsStep; }

    // The engine's tick drives the clocks through these.

    /// Starts a frame of the given unscaled length; returns the number of physics steps it holds.
    int BeginFrame(double unscaledSeconds);
    /// Enters or leaves a physics step (advancing the physics clock on entry).
    void SetInPhysicsStep(bool inStep);
    /// Marks the moment the active scene finished loading.
    void MarkSceneLoaded() { mSceneLoadTime = mTime; }

private:
    float mTimeScale = 1.0f;
    float mFixedStep = kDefaultFixedStep;
    float mFrameTime = 0.0f;
    float mUnscaledFrameTime = 0.0f;
    double mTime = 0.0;
    double mUnscaledTime = 0.0;
    double mPhysicsTime = 0.0;
    double mAccumulator = 0.0;
    double mSceneLoadTime = 0.0;
    uint64_t mFrameCount = 0;
    uint64_t mPhysicsStepCount = 0;
    bool mInPhysicsStep = false;
};

} // namespace hc
