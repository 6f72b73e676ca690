#pragma once

#include "engine/animation/animation_graph.h"
#include "engine/core/component.h"
#include "engine/math/math.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Animation;

/// The four limbs an IK goal can pin.
enum class IkGoal { LeftHand, RightHand, LeftFoot, RightFoot };

/// Where an IK goal pulls its limb and how strongly (weights 0 to 1; 0 leaves the animated pose).
struct IkGoalState {
    /// World position the limb reaches for.
    Vec3 mPosition{0.0f};
    /// World rotation the limb turns to.
    Quat mRotation = math::Identity();
    /// How strongly the position is reached, 0 to 1.
    float mPositionWeight = 0.0f;
    /// How strongly the rotation is taken, 0 to 1.
    float mRotationWeight = 0.0f;
};

/// Runs an animation graph on its object: parameters, states per layer with normalised time, transitions,
/// cross-fades, events and IK goals. The Animation service advances it after the late hooks while it is
/// enabled on an active object; a disabled controller holds its states and skips events and the IK pass.
///
/// Normalised time counts cycles of the state: 0 is its start, 1 its end, 2.5 the middle of its third
/// cycle when it loops. A state that does not loop keeps counting past 1 while it holds its last pose.
class AnimationController : public Component {
public:
    /// A controller with an empty graph (base layer only).
    AnimationController() : AnimationController(AnimationGraph()) {}
    /// A controller running its own copy of a graph; every layer starts in its first state.
    explicit AnimationController(AnimationGraph graph);

    /// Replaces the graph; parameters return to their defaults and layers to their first states.
    void SetGraph(AnimationGraph graph);
    /// The graph being run.
    const AnimationGraph& GetGraph() const { return mGraph; }

    // Parameters. An unknown name, or one of another type, is logged once per name and changes nothing.

    /// True when the graph has a parameter of this name.
    bool HasParameter(std::string_view name) const { return mGraph.FindParameter(name) >= 0; }
    /// Sets a bool parameter.
    void SetBool(std::string_view name, bool value);
    /// Value of a bool parameter (false when unknown).
    bool GetBool(std::string_view name) const;
    /// Sets a float parameter.
    void SetFloat(std::string_view name, float value);
    /// Value of a float parameter (0 when unknown).
    float GetFloat(std::string_view name) const;
    /// Sets an int parameter.
    void SetInt(std::string_view name, int value);
    /// Value of an int parameter (0 when unknown).
    int GetInt(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that tests it is taken or it is reset.
    void FireTrigger(std::string_view name);
    /// Clears a trigger.
    void ResetTrigger(std::string_view name);
    /// True while a trigger is set.
    bool IsTriggerSet(std::string_view name) const;

    // Playback

    /// Fades from the playing state of a layer to another one over normalisedDuration (a fraction of the
    /// length of the state being left), starting the new state at normalisedStartTime (negative: 0).
    /// A fade still running is completed first. Unknown states or layers are logged once and ignored.
    void CrossFade(std::string_view stateName, float normalisedDuration, int layer = 0,
                   float normalisedStartTime = -1.0f);
    /// Sets the playback speed factor of every layer (negative values count as 0).
    void SetPlaybackSpeed(float speed) { mPlaybackSpeed = speed > 0.0f ? speed : 0.0f; }
    /// The playback speed factor (1 by default).
    float GetPlaybackSpeed() const { return mPlaybackSpeed; }

    // State of the layers (index 0 is the base layer; out-of-range layers read as empty).

    /// Number of layers.
    int GetLayerCount() const { return static_cast<int>(mLayers.size()); }
    /// Name of the state playing on a layer (the one being left during a fade), empty when none.
    const std::string& GetCurrentState(int layer = 0) const;
    /// Normalised time of the playing state.
    float GetNormalisedTime(int layer = 0) const;
    /// True while a layer fades to another state.
    bool IsInTransition(int layer = 0) const;
    /// Name of the state a layer fades to, empty when not fading.
    const std::string& GetNextState(int layer = 0) const;
    /// Normalised time of the state being faded to (0 when not fading).
    float GetNextNormalisedTime(int layer = 0) const;
    /// Progress of the fade, 0 to 1 (0 when not fading).
    float GetTransitionProgress(int layer = 0) const;

    // IK goals. The setters work only inside the IK pass (OnIkPass of a component on this object);
    // every pass starts with all weights at 0, so a goal nobody sets that frame leaves the animated pose.

    /// Puts a limb's goal at a world position.
    void SetIkPosition(IkGoal goal, const Vec3& position);
    /// How strongly the limb reaches its goal position (clamped to 0..1).
    void SetIkPositionWeight(IkGoal goal, float weight);
    /// Turns a limb's goal to a world rotation.
    void SetIkRotation(IkGoal goal, const Quat& rotation);
    /// How strongly the limb takes its goal rotation (clamped to 0..1).
    void SetIkRotationWeight(IkGoal goal, float weight);
    /// Sets the world point the figure looks at.
    void SetLookAtPosition(const Vec3& position);
    /// How strongly the figure looks at its target (clamped to 0..1).
    void SetLookAtWeight(float weight);
    /// A limb's goal as left by the last IK pass (for the window front end).
    const IkGoalState& GetIkGoal(IkGoal goal) const { return mIkGoals[static_cast<size_t>(goal)]; }
    /// The look-at target as left by the last IK pass.
    const Vec3& GetLookAtPosition() const { return mLookAtPosition; }
    /// The look-at weight as left by the last IK pass.
    float GetLookAtWeight() const { return mLookAtWeight; }
    /// True while the IK pass of this controller runs.
    bool IsInIkPass() const { return mInIkPass; }

protected:
    /// Joins the Animation service, if the engine has one.
    void OnCreate() override;

private:
    friend class Animation;

    struct ParameterValue {
        float mFloat = 0.0f;
        int mInt = 0;
        bool mBool = false;
    };
    /// One playing state of a layer.
    struct Playing {
        int mState = -1;
        double mTime = 0.0;     // normalised, counting cycles (double: loops may run for hours)
        double mPrevTime = 0.0; // before the last advance
        bool mFresh = true;     // not advanced yet: its first advance includes the start time itself
    };
    struct LayerRuntime {
        Playing mCurrent;
        Playing mNext;          // the fade target; mState < 0 when not fading
        double mFadeDone = 0.0; // normalised time of the source state covered by the fade
        double mFadeLength = 0.0;
    };
    /// An event that came due this frame, dispatched after every layer has advanced.
    struct DueEvent {
        int mLayer = 0;
        int mState = 0;
        int mEvent = 0;
    };

    void ResetRuntime();
    const ParameterValue* FindValue(std::string_view name, AnimationParameterType type) const;
    ParameterValue* FindValue(std::string_view name, AnimationParameterType type);
    void WarnOnce(std::string_view kind, std::string_view name, std::string_view message) const;
    bool ConditionsHold(int layer, const AnimationGraph::Transition& transition) const;
    void TakeTransition(int layer);
    void BeginFade(int layer, int state, float normalisedDuration, float startTime);
    void AdvancePlaying(int layer, Playing& playing, float deltaSeconds);
    bool CheckIkSetter();

    // Called by the Animation service, in this order each frame.
    void Advance(float deltaSeconds);
    void DispatchEvents();
    void RunIkPasses();

    AnimationGraph mGraph;
    AnimationGraph mRetiredGraph; // the graph replaced during event dispatch, kept until it ends
    std::vector<ParameterValue> mValues;
    std::vector<LayerRuntime> mLayers;
    std::vector<DueEvent> mDueEvents;
    mutable std::vector<std::string> mWarned; // names already warned about
    float mPlaybackSpeed = 1.0f;
    unsigned mGraphSerial = 0; // changes with every SetGraph, so a graph swapped by an event stops dispatch
    std::array<IkGoalState, 4> mIkGoals{};
    Vec3 mLookAtPosition{0.0f};
    float mLookAtWeight = 0.0f;
    bool mInIkPass = false;
    bool mDispatching = false;
    bool mRegistered = false;
};

} // namespace hc
