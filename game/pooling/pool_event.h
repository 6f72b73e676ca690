#pragma once

#include "engine/core/handle.h"

#include <type_traits>

namespace hc {
class SceneObject;
}

namespace hc::game {

/// A one-shot callback run just before a pooled copy goes back to its pool; it receives the copy.
/// It names a method on a target object (or a free function), so two events binding the same method to
/// the same target compare equal and are registered once. A target that is a scene object or component
/// is held by handle: once the target is destroyed the event is empty and is skipped instead of called.
class PoolEvent {
    template <class M> struct MethodClass;
    template <class T> struct MethodClass<void (T::*)(SceneObject&)> { using Type = T; };
    template <class T> struct MethodClass<void (T::*)(SceneObject&) noexcept> { using Type = T; };

public:
    /// Plain function form of a callback.
    using Function = void (*)(SceneObject& object);

    /// An empty event (never called).
    PoolEvent() = default;
    /// Binds a free function.
    PoolEvent(Function function) : mFunction(function) {}

    /// Binds a method `void T::Method(SceneObject&)` to a target: `PoolEvent::Of<&Crate::Reset>(crate)`.
    template <auto Method> static PoolEvent Of(typename MethodClass<decltype(Method)>::Type& target) {
        using T = typename MethodClass<decltype(Method)>::Type;
        PoolEvent event;
        event.mTarget = &target;
        event.mThunk = &CallMethod<T, Method>;
        if constexpr (std::is_base_of_v<Object, T>)
            event.mTargetId = static_cast<const Object&>(target).GetRegistryId();
        return event;
    }

    /// False for an empty event and for one whose scene object or component target has been destroyed.
    explicit operator bool() const {
        if (mFunction)
            return true;
        if (!mThunk)
            return false;
        return mTargetId.mGeneration == 0 || ObjectRegistry::Resolve(mTargetId) != nullptr;
    }
    /// Calls the bound function or method with the copy; does nothing when the event is empty.
    void operator()(SceneObject& object) const {
        if (!*this)
            return;
        if (mFunction)
            mFunction(object);
        else
            mThunk(mTarget, object);
    }
    /// Same method on the same target, or the same free function. A scene object or component target is
    /// compared by identity too: a new one made where a destroyed one lived is another target.
    bool operator==(const PoolEvent& other) const {
        return mFunction == other.mFunction && mThunk == other.mThunk && mTarget == other.mTarget &&
               mTargetId == other.mTargetId;
    }

private:
    using Thunk = void (*)(void* target, SceneObject& object);
    // One thunk per bound method: its address is what tells two methods of the same target apart.
    template <class T, auto Method> static void CallMethod(void* target, SceneObject& object) {
        (static_cast<T*>(target)->*Method)(object);
    }

    Function mFunction = nullptr;
    Thunk mThunk = nullptr;
    void* mTarget = nullptr;
    ObjectRegistry::Id mTargetId; // generation 0 when the target is not a scene object or component
};

} // namespace hc::game
