#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hc {

/// Kind of a parameter of an animation graph.
enum class AnimationParameterType { Bool, Float, Int, Trigger };

/// What a transition condition checks of its parameter.
enum class AnimationTest {
    BoolIs,    ///< a bool parameter equals the value (non-zero: true)
    Greater,   ///< a float or int parameter is greater than the value
    Less,      ///< a float or int parameter is less than the value
    Equals,    ///< an int parameter equals the value
    TriggerSet ///< a trigger parameter is set; taking the transition consumes it
};

// The definitions below are written with designated initialisers in set-up code; every member has an
// initialiser so that any of them may be left out.

/// One condition of a transition.
struct AnimationCondition {
    /// Name of the parameter it reads.
    std::string mParameter{};
    /// What it checks.
    AnimationTest mTest = AnimationTest::TriggerSet;
    /// The value compared with (bools as 0 or 1).
    float mValue = 0.0f;

    /// Holds when the bool parameter equals value.
    static AnimationCondition BoolIs(std::string parameter, bool value);
    /// Holds when the float or int parameter is above value.
    static AnimationCondition Greater(std::string parameter, float value);
    /// Holds when the float or int parameter is below value.
    static AnimationCondition Less(std::string parameter, float value);
    /// Holds when the int parameter equals value.
    static AnimationCondition Equals(std::string parameter, int value);
    /// Holds while the trigger is set.
    static AnimationCondition Trigger(std::string parameter);
};

/// A moment of a state at which an operation of a component on the controller's object is called.
struct AnimationEvent {
    /// Normalised time in the state, 0 (start) to 1 (end).
    float mTime = 0.0f;
    /// Operation called on the first component of the object that declares it.
    std::string mOperation{};
    /// Text handed to the operation.
    std::string mArgument{};
};

/// Definition of one state of a layer.
struct AnimationStateDef {
    /// Name, unique within its layer.
    std::string mName{};
    /// Length in seconds at speed 1 (positive).
    float mLength = 1.0f;
    /// Speed factor of the state (0 holds it still; negative values count as 0).
    float mSpeed = 1.0f;
    /// Whether the state starts over when it reaches its end.
    bool mLoop = true;
    /// Events, in any order.
    std::vector<AnimationEvent> mEvents{};
};

/// Definition of one transition of a layer.
struct AnimationTransitionDef {
    /// Source state; empty means any state (never a transition to the state already playing).
    std::string mFrom{};
    /// Target state.
    std::string mTo{};
    /// All must hold for the transition to be taken.
    std::vector<AnimationCondition> mConditions{};
    /// When set, the transition also waits for the source state to reach mExitTime.
    bool mHasExitTime = false;
    /// Normalised time of the source state at which it may leave (for looping states, once per cycle).
    float mExitTime = 1.0f;
    /// Cross-fade length as a fraction of the source state's length (0 switches at once).
    float mDuration = 0.0f;
};

/// The state machine an animation controller runs: parameters with their defaults, and layers of states
/// and transitions. It is built in code (scene and template set-ups) and copied into each controller,
/// so a graph can be reused for many clones and changed afterwards without touching running ones.
/// Names are resolved as they are added; a transition or condition naming something unknown is
/// engine misuse.
class AnimationGraph {
public:
    /// A parameter with its default value.
    struct Parameter {
        /// Name the controller's setters and conditions use.
        std::string mName{};
        /// Bool, float, int or trigger.
        AnimationParameterType mType = AnimationParameterType::Float;
        /// Starting value (bools and triggers: non-zero is set).
        float mDefault = 0.0f;
    };
    /// A condition with its parameter resolved.
    struct Condition {
        /// Index into GetParameters().
        int mParameter = 0;
        /// How the parameter is compared.
        AnimationTest mTest = AnimationTest::TriggerSet;
        /// What it is compared with.
        float mValue = 0.0f;
    };
    /// A transition with its states and parameters resolved.
    struct Transition {
        /// Index of the source state, or kAnyState.
        int mFrom = kAnyState;
        /// Index of the target state.
        int mTo = 0;
        /// Conditions that must all hold.
        std::vector<Condition> mConditions{};
        /// Whether the transition also waits for the source's exit time.
        bool mHasExitTime = false;
        /// Normalised time of the source state from which the transition may be taken.
        float mExitTime = 1.0f;
        /// Cross-fade length as a fraction of the source state's length.
        float mDuration = 0.0f;
    };
    /// A layer: its states (the first is where it starts) and transitions in the order they are tried.
    struct Layer {
        /// Name of the layer ("Base" for index 0).
        std::string mName{};
        /// Whether components get OnIkPass for this layer.
        bool mIkPass = false;
        /// States; the first is where the layer starts.
        std::vector<AnimationStateDef> mStates{};
        /// Transitions in the order they are tried.
        std::vector<Transition> mTransitions{};
    };

    /// Source index of a transition from any state.
    static constexpr int kAnyState = -1;

    /// A graph with the base layer (index 0, "Base") and nothing else.
    AnimationGraph();

    /// Adds a parameter; its value starts at defaultValue (bools and triggers: non-zero is set).
    AnimationGraph& AddParameter(std::string name, AnimationParameterType type, float defaultValue = 0.0f);
    /// Adds a layer and returns its index.
    int AddLayer(std::string name, bool ikPass = false);
    /// Switches the IK pass of a layer on or off.
    AnimationGraph& SetIkPass(int layer, bool enabled);
    /// Adds a state to a layer; the first state of a layer is where it starts.
    AnimationGraph& AddState(AnimationStateDef state, int layer = 0);
    /// Adds a transition to a layer between states already added.
    AnimationGraph& AddTransition(const AnimationTransitionDef& transition, int layer = 0);

    /// The parameters in the order they were added.
    const std::vector<Parameter>& GetParameters() const { return mParameters; }
    /// The layers; index 0 is the base layer.
    const std::vector<Layer>& GetLayers() const { return mLayers; }
    /// Index of a parameter, or -1.
    int FindParameter(std::string_view name) const;
    /// Index of a state in a layer, or -1.
    int FindState(int layer, std::string_view name) const;

private:
    std::vector<Parameter> mParameters;
    std::vector<Layer> mLayers;
};

} // namespace hc
