#pragma once

#include <functional>

namespace hc::game {

/// The periodic callback of a SlowUpdateProc.
using SlowUpdateDelegate = std::function<void()>;

/// Turns the physics step into a slower periodic call: its owner advances it once per physics step and
/// it calls back once every UpdateTime seconds of physics-step time, on the first step and then whenever
/// the countdown has run out. Overshoot carries into the next interval, so the long-run rate holds even
/// when the interval is not a whole number of steps.
class SlowUpdateProc {
public:
    /// A ticker that calls slowUpdate every updateTime seconds, the first time at its first advance.
    SlowUpdateProc(SlowUpdateDelegate slowUpdate, float updateTime);

    /// The interval in seconds.
    float UpdateTime() const { return updateTime; }
    /// Changes the interval; a change made inside the callback already sets the next countdown.
    void UpdateTime(float value) { updateTime = value; }
    /// Seconds elapsed in the current interval.
    float DeltaTime() const { return updateTime - updateCurrentTime; }

    /// Advances by the engine's current time step (the physics step when called from a physics-step
    /// hook). A callback that throws leaves the countdown where it was, so the call is tried again at the
    /// next advance; the exception goes to the caller.
    void ProceedOnFixedUpdate();

    SlowUpdateDelegate slowUpdate; ///< the periodic callback
    float updateTime;              ///< interval, seconds
    float updateCurrentTime = 0;   ///< countdown to the next call, seconds
};

} // namespace hc::game
