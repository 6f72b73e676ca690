#pragma once

#include <atomic>
#include <memory>

namespace hc {

/// Progress of work that finishes later (a background scene load, a download). Copies share one state,
/// which any thread may advance; routines can `co_await` it.
class AsyncOperation {
public:
    /// A new operation at progress 0, not done.
    AsyncOperation() : mState(std::make_shared<State>()) {}

    /// Progress from 0 to 1.
    float GetProgress() const { return mState->mProgress.load(std::memory_order_acquire); }
    /// True once the work is complete (progress is then 1).
    bool IsDone() const { return mState->mDone.load(std::memory_order_acquire); }
    /// Reports progress (clamped to [0, 1]; never goes back).
    void SetProgress(float progress) {
        progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
        float current = mState->mProgress.load(std::memory_order_relaxed);
        while (progress > current &&
               !mState->mProgress.compare_exchange_weak(current, progress, std::memory_order_acq_rel)) {
        }
    }
    /// Marks the work complete.
    void Complete() {
        mState->mProgress.store(1.0f, std::memory_order_release);
        mState->mDone.store(true, std::memory_order_release);
    }

private:
    struct State {
        std::atomic<float> mProgress{0.0f};
        std::atomic<bool> mDone{false};
    };
    std::shared_ptr<State> mState;
};

} // namespace hc
