#pragma once

namespace hc::game {

/// Interface for components of pooled templates that reset themselves around each use of a copy.
/// Implement it next to hc::Component (`class Crate : public Component, public IInitable`).
class IInitable {
public:
    virtual ~IInitable() = default;

    /// Runs after a copy is taken from its pool and shown; may change the copy's state freely.
    virtual void Init() = 0;
    /// Runs after a copy has been hidden on its way back to the pool; undo what Init and the use did.
    virtual void DeInit() = 0;
};

} // namespace hc::game
