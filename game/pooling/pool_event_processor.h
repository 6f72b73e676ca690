#pragma once

#include "engine/core/handle.h"
#include "game/pooling/pool_event.h"
#include "game/pooling/registry_id_hash.h"

#include <unordered_map>
#include <vector>

namespace hc {
class SceneObject;
}

namespace hc::game {

/// Keeps, per pooled scene object, the one-shot callbacks to run just before it goes back to its pool.
class PoolEventProcessor {
public:
    /// Registers a callback for an object; one equal to a callback already registered is ignored.
    void AddBeforeReturnToPoolEvent(SceneObject& object, PoolEvent poolEvent);
    /// Runs the object's callbacks, the one registered last first, then forgets them. A callback that
    /// throws is logged as an error (message, "\n", stack trace) and the others still run. False when the
    /// object had none, so nothing ran.
    bool InvokeBeforeReturnToPoolEvents(SceneObject& object);

    /// Callbacks per object, keyed by the object's registry id so that a destroyed object's entry can never
    /// be mistaken for a new object at the same address. Entries stay once made; lists empty after a run.
    std::unordered_map<ObjectRegistry::Id, std::vector<PoolEvent>, RegistryIdHash> beforeReturnToPoolEvent;

private:
    std::vector<PoolEvent> mRunning; // the list being run, swapped out so callbacks may register anew
};

} // namespace hc::game
