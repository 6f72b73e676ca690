#pragma once

#include "engine/routine/async_operation.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace hc {

/// Identifies a running routine; 0 is none.
using RoutineId = uint64_t;

/// Awaitable: resume after this many seconds of scaled game time (frozen while the time scale is 0).
struct WaitSeconds {
    float mSeconds = 0.0f;
};
/// Awaitable: resume in the next tick.
struct WaitFrame {};
/// Awaitable: resume after this many milliseconds of unscaled time (runs on while the time scale is 0).
struct WaitRealtime {
    double mMilliseconds = 0.0;
};

/// Waits scaled seconds: `co_await Wait(1.5f);`
inline WaitSeconds Wait(float seconds) { return {seconds}; }
/// Waits one frame: `co_await NextFrame();`
inline WaitFrame NextFrame() { return {}; }
/// Waits unscaled milliseconds: `co_await WaitRealtimeMs(200);`
inline WaitRealtime WaitRealtimeMs(double milliseconds) { return {milliseconds}; }

class Routine;

/// What a suspended routine waits for; read by the scheduler after each resumption.
struct RoutineWait {
    enum class Kind { None, Seconds, Frame, Realtime, Async, Child };
    Kind mKind = Kind::None;
    double mAmount = 0.0;
    std::optional<AsyncOperation> mOperation;
};

/// A timed routine: a C++20 coroutine returning Routine, started with Component::StartRoutine.
/// Inside, `co_await` a Wait, NextFrame, WaitRealtimeMs, an AsyncOperation or another Routine (which
/// then runs as a child and is waited for).
class Routine {
public:
    struct promise_type {
        RoutineWait mWait;
        std::exception_ptr mException;
        /// A child routine handed over by `co_await Routine`, started by the scheduler.
        std::coroutine_handle<promise_type> mChild;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { mException = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds wait) {
            mWait = {RoutineWait::Kind::Seconds, wait.mSeconds, std::nullopt};
            return {};
        }
        std::suspend_always await_transform(WaitFrame) {
            mWait = {RoutineWait::Kind::Frame, 0.0, std::nullopt};
            return {};
        }
        std::suspend_always await_transform(WaitRealtime wait) {
            mWait = {RoutineWait::Kind::Realtime, wait.mMilliseconds / 1000.0, std::nullopt};
            return {};
        }
        std::suspend_always await_transform(const AsyncOperation& operation) {
            mWait = {RoutineWait::Kind::Async, 0.0, operation};
            return {};
        }
        std::suspend_always await_transform(Routine&& child) {
            mWait = {RoutineWait::Kind::Child, 0.0, std::nullopt};
            mChild = child.Release();
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (mHandle)
                mHandle.destroy();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (mHandle)
            mHandle.destroy();
    }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(mHandle, {}); }

private:
    explicit Routine(Handle handle) : mHandle(handle) {}
    Handle mHandle;
};

} // namespace hc
