/*
 * Pins down the contract of the hc::math helpers: angles in degrees, point and direction stepping,
 * and building, blending and decomposing rotations. Most checks are tables of named cases fed to
 * value-parameterised tests; single TEST bodies cover properties that need their own setup.
 * Vectors are compared per component, while rotations go through SameRotation, because a
 * quaternion and its negation turn things alike. Exact equality is used where a result must land
 * on an endpoint, a tolerance elsewhere. Degenerate input, such as zero vectors, opposite
 * directions and negative steps, has a defined result here and must not yield NaN.
 */
#include "engine/math/math.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace hc::math {
namespace {

// Absolute, and also applied to degrees: neighbouring floats near 360 are about 3e-5 apart, so
// this allows only a few rounding steps there.
constexpr float kTolerance = 1e-4f;

::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected, float tolerance = kTolerance) {
    const Vec3 difference = actual - expected;
    // A NaN component makes its comparison false, so a NaN result ends up as a failure instead of
    // slipping through.
    if (std::abs(difference.x) <= tolerance && std::abs(difference.y) <= tolerance &&
        std::abs(difference.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// q and -q are the same rotation, so compare after bringing expected into actual's hemisphere.
::testing::AssertionResult SameRotation(const Quat& actual, Quat expected, float tolerance = kTolerance) {
    // For actual (w 0.707, y 0.707) and expected (w -0.707, y -0.707) the dot product is -1, so
    // expected is negated and the difference becomes zero.
    if (glm::dot(actual, expected) < 0.0f)
        expected = -expected;
    const Quat difference = actual - expected;
    if (std::abs(difference.w) <= tolerance && std::abs(difference.x) <= tolerance &&
        std::abs(difference.y) <= tolerance && std::abs(difference.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(w " << actual.w << ", " << actual.x << ", " << actual.y << ", "
                                         << actual.z << ") is not the rotation (w " << expected.w << ", " << expected.x
                                         << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult IsUnit(const Quat& q) {
    // The vector checks alone do not prove unit length, so rotation builders are tested for it
    // separately. A NaN length fails too.
    const float length = glm::length(q);
    if (std::abs(length - 1.0f) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "quaternion length is " << length;
}

// Independent of DeltaAngle so that angle results can be checked modulo full turns.
float TurnDifference(float a, float b) { return std::remainder(a - b, 360.0f); }

// Rotation angle of a unit quaternion in degrees, along the shorter way.
float RotationDegrees(const Quat& q) {
    // The absolute w folds angles above 180 back: a 270 degree turn has w -0.707 and vector length
    // 0.707, so atan2 gives 45 and the result is 90. Unlike acos of w, atan2 keeps its precision
    // for tiny angles.
    return glm::degrees(2.0f * std::atan2(glm::length(Vec3(q.x, q.y, q.z)), std::abs(q.w)));
}

// GoogleTest builds the test name from this, so names must be unique within a table and hold only
// letters, digits and underscores.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// ---- Scalar and angle helpers ----

struct ScalarCase {
    const char* name;
    float a;
    float b;
    float amount; // t or the largest step, depending on the helper
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScalarCase. Without it a failure would dump the raw bytes of the case.
void PrintTo(const ScalarCase& c, std::ostream* os) { *os << c.name; }

// Each helper has its own fixture class because an instantiation runs every TEST_P of its class; a
// shared class would push each table through all the helpers.
class DeltaAngleTest : public ::testing::TestWithParam<ScalarCase> {};
class LerpAngleTest : public ::testing::TestWithParam<ScalarCase> {};
class MoveTowardsAngleTest : public ::testing::TestWithParam<ScalarCase> {};
class MoveTowardsScalarTest : public ::testing::TestWithParam<ScalarCase> {};
class LerpTest : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(DeltaAngleTest, IsTheShortestSignedTurnWithHalfTurnsPositive) {
    const ScalarCase& c = GetParam();
    // Compared directly and not modulo full turns, since sign and range are the point: -180 in
    // place of 180 must fail.
    EXPECT_NEAR(DeltaAngle(c.a, c.b), c.expected, kTolerance);
}

// Results lie in (-180, 180]. From 0 to 190 is 190 - 360 = -170, from 0 to 750 is 750 - 720 = 30,
// and from -725 to 0 is 725 - 720 = 5. The fourth number is not read by this test.
const std::vector<ScalarCase> kDeltaAngleCases = {
    {"QuarterTurnRight", 0, 90, 0, 90},
    {"QuarterTurnLeft", 90, 0, 0, -90},
    {"AcrossZeroUpwards", 350, 10, 0, 20},
    {"AcrossZeroDownwards", 10, 350, 0, -20},
    {"HalfTurn", 0, 180, 0, 180},
    {"HalfTurnBack", 180, 0, 0, 180},
    {"NegativeHalfTurn", 0, -180, 0, 180},
    {"JustPastHalfTurnGoesTheOtherWay", 0, 190, 0, -170},
    {"SeveralTurnsAhead", 0, 750, 0, 30},
    {"SeveralTurnsBehind", -725, 0, 0, 5},
    {"SameDirectionAfterFullTurns", 45, 765, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, DeltaAngleTest, ::testing::ValuesIn(kDeltaAngleCases), CaseName<ScalarCase>);

TEST_P(LerpAngleTest, InterpolatesTheShorterWayWithTClamped) {
    const ScalarCase& c = GetParam();
    // The helper may answer in any full turn: halfway from 350 to 10 may come back as 360 or as 0,
    // and both match the expected 0.
    EXPECT_NEAR(TurnDifference(LerpAngle(c.a, c.b, c.amount), c.expected), 0.0f, kTolerance);
}

// From 0 to 270 the shorter way is -90, so half of it is -45, which is the same direction as 315.
const std::vector<ScalarCase> kLerpAngleCases = {
    {"HalfwayAcrossZero", 350, 10, 0.5f, 0},    {"HalfwayAcrossZeroBackwards", 10, 350, 0.5f, 0},
    {"TheShorterWayRound", 0, 270, 0.5f, 315},  {"AQuarterOfTheWay", 0, 100, 0.25f, 25},
    {"TBelowZeroStaysAtStart", 20, 80, -1, 20}, {"TAboveOneStopsAtEnd", 20, 80, 2, 80},
    {"TAboveOneAcrossZero", 350, 10, 3, 10},
};
INSTANTIATE_TEST_SUITE_P(Cases, LerpAngleTest, ::testing::ValuesIn(kLerpAngleCases), CaseName<ScalarCase>);

TEST_P(MoveTowardsAngleTest, StepsTheShorterWayWithoutOvershooting) {
    const ScalarCase& c = GetParam();
    EXPECT_NEAR(TurnDifference(MoveTowardsAngle(c.a, c.b, c.amount), c.expected), 0.0f, kTolerance);
}

// From 0 to 300 the shorter way is -60, so a step of 10 arrives at -10, the same as 350. A
// negative step counts as zero and does not increase the distance.
const std::vector<ScalarCase> kMoveTowardsAngleCases = {
    {"StepsAcrossZero", 350, 10, 5, 355},   {"StepsBackAcrossZero", 10, 350, 5, 5},
    {"StopsAtTheTarget", 350, 10, 100, 10}, {"GoesTheShortWayToAFarLookingTarget", 0, 300, 10, 350},
    {"ZeroStepStaysPut", 30, 90, 0, 30},    {"NegativeStepDoesNotBackAway", 30, 90, -5, 30},
};
INSTANTIATE_TEST_SUITE_P(Cases, MoveTowardsAngleTest, ::testing::ValuesIn(kMoveTowardsAngleCases),
                         CaseName<ScalarCase>);

TEST_P(MoveTowardsScalarTest, StepsWithoutOvershooting) {
    const ScalarCase& c = GetParam();
    // Exact comparison, so that callers can test for arrival with ==. Adding the remaining
    // difference to the start could round to a neighbour of the target; the target itself must be
    // returned.
    EXPECT_EQ(MoveTowards(c.a, c.b, c.amount), c.expected);
}

const std::vector<ScalarCase> kMoveTowardsScalarCases = {
    {"StepsUp", 0, 10, 3, 3},
    {"StepsDown", 10, 0, 3, 7},
    {"StopsExactlyAtTheTarget", 0.1f, 10.3f, 30, 10.3f},
    {"StopsExactlyAtATargetBelow", 10, -2.7f, 30, -2.7f},
    {"AlreadyThere", 5, 5, 1, 5},
    {"NegativeStepDoesNotBackAway", 0, 10, -3, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, MoveTowardsScalarTest, ::testing::ValuesIn(kMoveTowardsScalarCases),
                         CaseName<ScalarCase>);

TEST_P(LerpTest, InterpolatesWithTClampedAndLandsExactlyOnTheEnds) {
    const ScalarCase& c = GetParam();
    // Exact on purpose: t of 0 or below must give a itself, and t of 1 or above must give b
    // itself, without rounding.
    EXPECT_EQ(Lerp(c.a, c.b, c.amount), c.expected);
}

const std::vector<ScalarCase> kLerpCases = {
    {"Midpoint", 2, 4, 0.5f, 3},
    {"StartAtZero", -3.7f, 12.9f, 0, -3.7f},
    // a + (b - a) * 1 rounds to a value just off 12.9f for these two.
    {"EndAtOne", -3.7f, 12.9f, 1, 12.9f},
    {"TBelowZeroStaysAtStart", 0, 10, -1, 0},
    {"TAboveOneStopsAtEnd", 0, 10, 1.5f, 10},
};
INSTANTIATE_TEST_SUITE_P(Cases, LerpTest, ::testing::ValuesIn(kLerpCases), CaseName<ScalarCase>);

// ---- MoveTowards for points ----

struct PointStepCase {
    const char* name;
    Vec3 current;
    Vec3 target;
    // May be zero or negative; the test expects a negative distance to act like zero.
    float maxDistance;
};

void PrintTo(const PointStepCase& c, std::ostream* os) { *os << c.name; }

class MoveTowardsPointTest : public ::testing::TestWithParam<PointStepCase> {};

TEST_P(MoveTowardsPointTest, StaysOnTheSegmentAndNeverOvershoots) {
    const PointStepCase& c = GetParam();
    const Vec3 result = MoveTowards(c.current, c.target, c.maxDistance);
    const float total = glm::distance(c.current, c.target);
    const float moved = glm::distance(c.current, result);
    // Mirrors the rule that a negative step does not move the point: for -1 the expected distance
    // moved is 0.
    const float step = std::max(c.maxDistance, 0.0f);

    // The distances to both ends add up to the total only for a point on the segment. Moving 3 of
    // 10 gives 3 + 7 = 10, while overshooting to 13 would give 13 + 3 = 16.
    EXPECT_NEAR(moved + glm::distance(result, c.target), total, kTolerance) << "left the segment";
    // Includes equality, so a target exactly one step away (total 2, step 2) must be hit exactly
    // and not merely approached.
    if (total <= step)
        EXPECT_EQ(result, c.target) << "should land exactly on the target";
    else
        EXPECT_NEAR(moved, step, kTolerance);
}

const std::vector<PointStepCase> kPointStepCases = {
    {"FarTarget", {0, 0, 0}, {10, 0, 0}, 3},           {"DiagonalTarget", {1, 2, 3}, {-4, 6, 9}, 2.5f},
    {"TargetWithinReach", {1, 1, 1}, {1.5f, 1, 1}, 3}, {"TargetExactlyOneStepAway", {0, 0, 0}, {0, 0, 2}, 2},
    {"AlreadyThere", {2, 2, 2}, {2, 2, 2}, 1},         {"ZeroStep", {0, 0, 0}, {0, 5, 0}, 0},
    {"NegativeStep", {0, 0, 0}, {0, 5, 0}, -1},
};
INSTANTIATE_TEST_SUITE_P(Cases, MoveTowardsPointTest, ::testing::ValuesIn(kPointStepCases), CaseName<PointStepCase>);

// ---- Directions and angles between them ----

TEST(Angle, StaysAccurateForNearlyParallelAndOppositeDirections) {
    // For so small a slope the angle in radians is practically the slope itself, here about 0.0057
    // degrees.
    const float tiny = glm::degrees(1e-4f);
    // The cosine of this angle is 1 - 5e-9, which rounds to 1 in float, so an acos of the dot
    // product would report 0 and miss the tolerance.
    EXPECT_NEAR(Angle(kRight, Vec3(1, 1e-4f, 0)), tiny, 1e-6f);
    // Floats near 180 are about 1.5e-5 apart, so the tolerance has to be wider than in the line
    // above.
    EXPECT_NEAR(Angle(kRight, Vec3(-1, 1e-4f, 0)), 180.0f - tiny, 1e-4f);
    EXPECT_NEAR(Angle(Vec3(0, 0, 3), Vec3(5, 0, 0)), 90.0f, kTolerance);
}

struct SignedAngleCase {
    const char* name;
    Vec3 from;
    Vec3 to;
    // Only its direction matters: it decides the sign, and its length has no effect on the result.
    Vec3 axis;
    float expected;
};

void PrintTo(const SignedAngleCase& c, std::ostream* os) { *os << c.name; }

class SignedAngleTest : public ::testing::TestWithParam<SignedAngleCase> {};

TEST_P(SignedAngleTest, IsPositiveForRightHandedTurnsAboutTheAxis) {
    const SignedAngleCase& c = GetParam();
    EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.expected, kTolerance);
}

// The sign follows cross(from, to) against the axis: forward (0, 0, 1) crossed with right (1, 0,
// 0) is (0, 1, 0), along up, hence +90. For (-1, 0, -1) the cross product points down, hence -135.
const std::vector<SignedAngleCase> kSignedAngleCases = {
    {"ForwardToRightAboutUpIsARightTurn", kForward, kRight, kUp, 90},
    {"RightToForwardAboutUpIsALeftTurn", kRight, kForward, kUp, -90},
    {"FlippedAxisFlipsTheSign", kForward, kRight, -kUp, -90},
    {"HalfTurnIsPositive", kForward, -kForward, kUp, 180},
    // Just left of straight behind; the angle rounds to 180 and must not come out as -180.
    {"NearHalfTurnThatRoundsToOneIsPositive", kForward, Vec3(-1e-8f, 0, -1), kUp, 180},
    {"SameDirectionIsZero", kForward, kForward * 4.0f, kUp, 0},
    {"UnnormalizedInputs", Vec3(0, 0, 2), Vec3(3, 0, 3), Vec3(0, 7, 0), 45},
    {"ObtuseLeftTurn", kForward, Vec3(-1, 0, -1), kUp, -135},
};
INSTANTIATE_TEST_SUITE_P(Cases, SignedAngleTest, ::testing::ValuesIn(kSignedAngleCases), CaseName<SignedAngleCase>);

TEST(VectorHelpers, ProjectOnPlaneAcceptsAnUnnormalizedOrZeroNormal) {
    // The part along the normal is dot 10 over squared length 25, times (0, 5, 0), which is (0, 2,
    // 0); taking it away leaves (1, 0, 3).
    EXPECT_TRUE(VecNear(ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(1, 0, 3)));
    EXPECT_TRUE(VecNear(ProjectOnPlane(Vec3(1, 1, 0), Vec3(2, 2, 0)), Vec3(0, 0, 0)));
    // A zero normal describes no plane, so the vector comes back unchanged; dividing by the
    // normal's squared length would give NaN.
    EXPECT_TRUE(VecNear(ProjectOnPlane(Vec3(1, 2, 3), Vec3(0)), Vec3(1, 2, 3)));
}

TEST(VectorHelpers, SafeNormalizeTurnsNearZeroIntoZeroInsteadOfNaN) {
    EXPECT_EQ(SafeNormalize(Vec3(0)), Vec3(0));
    // The squared length 1e-18 is still representable in float, so this zero has to come from a
    // deliberate threshold, not from underflow.
    EXPECT_EQ(SafeNormalize(Vec3(1e-9f, 0, 0)), Vec3(0));
    EXPECT_TRUE(VecNear(SafeNormalize(Vec3(3, 0, 4)), Vec3(0.6f, 0, 0.8f)));
}

// ---- Building rotations ----

TEST(AngleAxis, TurnsForwardToRightAboutUpAndToleratesOddAxes) {
    EXPECT_TRUE(VecNear(AngleAxis(90, kUp) * kForward, kRight));
    EXPECT_TRUE(VecNear(AngleAxis(90, Vec3(0, 10, 0)) * kForward, kRight));
    // No axis means no turn, whatever the angle.
    EXPECT_TRUE(SameRotation(AngleAxis(90, Vec3(0)), Identity()));
}

struct LookCase {
    const char* name;
    Vec3 forward;
    // A hint only: it need not be perpendicular to forward or have unit length.
    Vec3 up;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class LookRotationTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotationTest, MapsForwardOntoTheGivenDirectionAndKeepsUpAsCloseAsPossible) {
    const LookCase& c = GetParam();
    const Quat q = LookRotation(c.forward, c.up);
    const Vec3 forward = glm::normalize(c.forward);
    // Removes the part of up that lies along forward. With forward (0.6, 0, 0.8) and up (1, 1, 1)
    // the dot product is 1.4, leaving (0.16, 1, -0.12) before normalising. This breaks down when
    // up is zero or parallel to forward, so such cases belong in kLookAlongUpCases.
    const Vec3 expectedUp = glm::normalize(c.up - forward * glm::dot(c.up, forward));

    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * kForward, forward));
    // Forward alone would leave the roll free; forward and up together fix the whole rotation.
    EXPECT_TRUE(VecNear(q * kUp, expectedUp));
}

const std::vector<LookCase> kLookCases = {
    {"AlongWorldForward", kForward, kUp},
    {"TurnedRight", kRight, kUp},
    {"TurnedAround", -kForward, kUp},
    {"Diagonal", Vec3(1, 1, 1), kUp},
    {"SteeplyDown", Vec3(0.01f, -1, 0.02f), kUp},
    {"UnnormalizedInputs", Vec3(0, 0, 7), Vec3(0, 5, 0)},
    {"UpNotPerpendicularToForward", Vec3(3, 0, 4), Vec3(1, 1, 1)},
    {"RolledUp", kForward, Vec3(1, 1, 0)},
    {"UpsideDown", kRight, -kUp},
};
INSTANTIATE_TEST_SUITE_P(Cases, LookRotationTest, ::testing::ValuesIn(kLookCases), CaseName<LookCase>);

// Kept apart from LookRotationTest because up gives no usable direction here: its expectedUp would
// normalise a zero vector. Only unit length and forward can be checked.
class LookRotationAlongUpTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotationAlongUpTest, StillMapsForwardOntoTheGivenDirection) {
    const LookCase& c = GetParam();
    const Quat q = LookRotation(c.forward, c.up);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * kForward, glm::normalize(c.forward)));
}

const std::vector<LookCase> kLookAlongUpCases = {
    {"StraightUp", kUp, kUp},
    {"StraightDown", Vec3(0, -3, 0), kUp},
    {"AlongASidewaysUp", Vec3(2, 0, 0), kRight},
    {"BackwardsAlongAForwardUp", -kForward, kForward},
    {"ZeroUp", Vec3(1, 0, 1), Vec3(0)},
};
INSTANTIATE_TEST_SUITE_P(Cases, LookRotationAlongUpTest, ::testing::ValuesIn(kLookAlongUpCases), CaseName<LookCase>);

TEST(LookRotation, LookingStraightUpOrDownPitchesWithoutRolling) {
    // The complete rotation is compared, which also pins the roll. A right-handed turn of -90
    // about +X carries +Z onto +Y.
    EXPECT_TRUE(SameRotation(LookRotation(kUp), AngleAxis(-90, kRight)));
    EXPECT_TRUE(SameRotation(LookRotation(-kUp), AngleAxis(90, kRight)));
}

TEST(LookRotation, ZeroForwardGivesTheIdentity) {
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(0)), Identity()));
    // A forward this short counts as zero, and the up vector must not influence the result then.
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(1e-9f, 0, 0), kRight), Identity()));
}

struct FromToCase {
    const char* name;
    Vec3 from;
    Vec3 to;
};

void PrintTo(const FromToCase& c, std::ostream* os) { *os << c.name; }

class FromToRotationTest : public ::testing::TestWithParam<FromToCase> {};

TEST_P(FromToRotationTest, TurnsFromIntoToByTheShortestAngle) {
    const FromToCase& c = GetParam();
    const Quat q = FromToRotation(c.from, c.to);
    const Vec3 from = glm::normalize(c.from);
    const Vec3 to = glm::normalize(c.to);
    // The reference angle is worked out in double, so that its own rounding does not blur the
    // comparison. The inputs need no normalising, because the cross length and the dot product
    // both scale with the product of the two lengths.
    const glm::dvec3 fromD(c.from);
    const glm::dvec3 toD(c.to);
    const float between =
        static_cast<float>(glm::degrees(std::atan2(glm::length(glm::cross(fromD, toD)), glm::dot(fromD, toD))));

    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * from, to));
    // Mapping from onto to still allows an extra twist about to; requiring the smallest possible
    // angle rules that out.
    EXPECT_NEAR(RotationDegrees(q), between, 0.01f);
}

// For exactly opposite directions the cross product is zero and any perpendicular axis will do, so
// these cases fix the angle at 180 but not the axis. NearlyOpposite, about 0.057 degrees short of
// that, still has a definite axis.
const std::vector<FromToCase> kFromToCases = {
    {"SameDirection", kForward, kForward},
    {"QuarterTurn", kForward, kRight},
    {"UnnormalizedInputs", Vec3(0, 3, 0), Vec3(2, 0, 2)},
    {"SkewDirections", Vec3(1, 2, 3), Vec3(-2, 0.5f, 1)},
    {"OppositeForward", kForward, -kForward},
    {"OppositeUp", kUp, -kUp},
    {"OppositeRight", kRight * 2.0f, -kRight},
    {"OppositeSkew", Vec3(1, 2, 3), Vec3(-1, -2, -3)},
    {"NearlyOpposite", kForward, Vec3(1e-3f, 0, -1)},
};
INSTANTIATE_TEST_SUITE_P(Cases, FromToRotationTest, ::testing::ValuesIn(kFromToCases), CaseName<FromToCase>);

TEST(FromToRotation, TurningAroundALevelDirectionTurnsAboutUp) {
    // Players expect an about-face, not a flip onto the head.
    EXPECT_TRUE(SameRotation(FromToRotation(kForward, -kForward), AngleAxis(180, kUp)));
}

TEST(FromToRotation, ZeroInputsGiveTheIdentity) {
    EXPECT_TRUE(SameRotation(FromToRotation(Vec3(0), kForward), Identity()));
    EXPECT_TRUE(SameRotation(FromToRotation(kForward, Vec3(0)), Identity()));
}

// ---- Euler angles ----

struct EulerCase {
    const char* name;
    // Pitch about x, yaw about y and roll about z.
    Vec3 degrees;
};

void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }

class EulerRoundTripTest : public ::testing::TestWithParam<EulerCase> {};

// Getting the same angles back is only possible for a pitch strictly between -90 and 90. A pitch
// of 100 is the same rotation as a pitch of 80 with yaw and roll each turned by 180, so new cases
// must stay inside that range.
TEST_P(EulerRoundTripTest, GivesBackTheSameAnglesWrappedIntoAFullTurn) {
    const Vec3 degrees = GetParam().degrees;
    const Vec3 result = ToEulerDegrees(FromEulerDegrees(degrees));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(result[i], 0.0f) << "component " << i;
        EXPECT_LT(result[i], 360.0f) << "component " << i;
        // Wider than kTolerance because yaw and roll lose digits near vertical, where the cosine
        // of the pitch is small: about 0.017 at 89 degrees.
        EXPECT_NEAR(TurnDifference(result[i], degrees[i]), 0.0f, 0.01f) << "component " << i;
    }
}

const std::vector<EulerCase> kEulerCases = {
    {"Level", {0, 0, 0}},
    {"AllPositive", {10, 20, 30}},
    {"AllNegative", {-10, -20, -30}},
    {"MixedSigns", {45, 270, -45}},
    {"FacingBackwards", {0, 180, 0}},
    {"UpsideDownRoll", {60, 0, 180}},
    {"BeyondAFullTurn", {30, 370, 725}},
    {"NearlyStraightDown", {89, 123, 45}},
    {"NearlyStraightUp", {-89, -45, 170}},
    // Wrapping adds 360 to a value this small and lands exactly on 360, outside [0, 360).
    {"TinyNegativeYaw", {0, -1e-6f, 0}},
};
INSTANTIATE_TEST_SUITE_P(Cases, EulerRoundTripTest, ::testing::ValuesIn(kEulerCases), CaseName<EulerCase>);

// Each check uses a quarter turn, so a wrong order ends on a different axis: with yaw before
// pitch, the second one would finish at kRight.
TEST(Euler, AppliesRollFirstThenPitchThenYaw) {
    EXPECT_TRUE(VecNear(FromEulerDegrees({0, 90, 0}) * kForward, kRight));
    // Pitching forward down first and yawing after leaves it pointing down; the other order would not.
    EXPECT_TRUE(VecNear(FromEulerDegrees({90, 90, 0}) * kForward, -kUp));
    // Rolling right onto up first, then yawing, keeps it up.
    EXPECT_TRUE(VecNear(FromEulerDegrees({0, 90, 90}) * kRight, kUp));
}

// At a pitch of 90 or -90, yaw and roll turn about the same line, so only a combination survives:
// (90, 30, 20) equals (90, 10, 0), and (-90, 30, 20) equals (-90, 50, 0). Hence the rebuilt
// rotation is compared, not yaw and roll.
TEST(Euler, StraightUpOrDownStillRebuildsTheRotation) {
    for (const Vec3 degrees : {Vec3(90, 30, 20), Vec3(-90, 30, 20), Vec3(90, -170, 100), Vec3(-90, 0, 0)}) {
        const Quat q = FromEulerDegrees(degrees);
        const Vec3 result = ToEulerDegrees(q);
        // Pitch is still unique here, but -90 may come back as 270, so it is compared modulo full
        // turns.
        EXPECT_NEAR(TurnDifference(result.x, degrees.x), 0.0f, 0.01f);
        EXPECT_TRUE(SameRotation(FromEulerDegrees(result), q)) << degrees.x << " " << degrees.y << " " << degrees.z;
    }
}

TEST(Euler, ArbitraryRotationsSurviveTheTripThroughEulerAngles) {
    for (const Quat q : {AngleAxis(37, Vec3(1, 2, 3)), AngleAxis(200, Vec3(-1, 0.3f, 0.2f)),
                         AngleAxis(123, Vec3(0, 0, 1)), AngleAxis(300, Vec3(1, -1, 1))})
        EXPECT_TRUE(SameRotation(FromEulerDegrees(ToEulerDegrees(q)), q));
}

// ---- Interpolating and stepping rotations ----

TEST(Slerp, BetweenRotationsTakesTheShorterArc) {
    // The negated quaternion names the same 90 degree turn; interpolation must not go the 270 way.
    const Quat quarter = -AngleAxis(90, kUp);
    // The dot product with the identity is about -0.707; without flipping one side, the blend
    // would run through 270 degrees.
    EXPECT_TRUE(SameRotation(Slerp(Identity(), quarter, 0.5f), AngleAxis(45, kUp)));
    // The cosine between these two rounds to 1 in float, so dividing by the sine of the angle
    // would be 0 / 0. Such a NaN fails SameRotation.
    EXPECT_TRUE(SameRotation(Slerp(Identity(), AngleAxis(0.01f, kUp), 0.5f), AngleAxis(0.005f, kUp)));
}

TEST(Slerp, BetweenRotationsClampsT) {
    const Quat a = AngleAxis(10, kRight);
    const Quat b = AngleAxis(80, kUp);
    // The axes differ, so extrapolating instead of clamping would give a rotation that is neither
    // a nor b.
    EXPECT_TRUE(SameRotation(Slerp(a, b, -1), a));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 2), b));
}

TEST(Slerp, BetweenDirectionsFollowsTheArcAndBlendsLengths) {
    // Direction and length are blended separately: halfway round the quarter turn, with length (2
    // + 4) / 2 = 3.
    EXPECT_TRUE(VecNear(Slerp(kForward * 2.0f, kRight * 4.0f, 0.5f), glm::normalize(Vec3(1, 0, 1)) * 3.0f));
    EXPECT_TRUE(VecNear(Slerp(kForward, kRight, 5), kRight));

    // Opposite directions do not define a plane, so only the length (1 + 3) / 2 = 2 and the right
    // angle to the start are required, not the side it passes on.
    const Vec3 half = Slerp(kForward, -kForward * 3.0f, 0.5f);
    EXPECT_NEAR(glm::length(half), 2.0f, kTolerance);
    EXPECT_NEAR(glm::dot(half, kForward), 0.0f, kTolerance) << "opposite ends meet halfway round";

    // Zero has no direction, so the other end supplies it, and the length is (0 + 2) / 2 = 1.
    EXPECT_TRUE(VecNear(Slerp(Vec3(0), kRight * 2.0f, 0.5f), kRight));
}

TEST(RotateTowards, DirectionStepsByAtMostTheGivenAngleAndLength) {
    // This overload takes radians, unlike the quaternion one below, which takes degrees. The
    // length may change by 0.5, from 1 towards 3, giving 1.5.
    const Vec3 result = RotateTowards(kForward, kRight * 3.0f, glm::radians(30.0f), 0.5f);
    EXPECT_NEAR(Angle(kForward, result), 30.0f, 0.01f);
    EXPECT_NEAR(glm::length(result), 1.5f, kTolerance);
    EXPECT_NEAR(result.y, 0.0f, kTolerance) << "left the plane of the turn";

    // Both limits exceed what is left (10 radians, 10 units), so the target is reached in angle
    // and length.
    EXPECT_TRUE(VecNear(RotateTowards(kForward, kRight * 3.0f, 10, 10), kRight * 3.0f));
}

TEST(RotateTowards, DirectionTurnsAwayFromAnOppositeTarget) {
    Vec3 current = kForward;
    for (int step = 0; step < 18; ++step) {
        const Vec3 next = RotateTowards(current, -kForward, glm::radians(10.0f), 0);
        // Starting exactly opposite gives no turning axis, and an implementation that picks none
        // would stand still. Each step builds on the one before, so the first bad one ends the
        // test.
        ASSERT_NEAR(Angle(current, next), 10.0f, 0.01f) << "step " << step;
        current = next;
    }
    // 18 steps of 10 degrees make the half turn; the tolerance is wider because rounding adds up
    // over the steps.
    EXPECT_TRUE(VecNear(current, -kForward, 1e-3f));
}

TEST(RotateTowards, DirectionFromZeroOnlyGrows) {
    // With no starting direction the angle limit does not apply: the result takes the target's
    // direction, and its length grows by the allowed 0.5.
    EXPECT_TRUE(VecNear(RotateTowards(Vec3(0), kRight * 2.0f, 1, 0.5f), kRight * 0.5f));
}

TEST(RotateTowards, RotationStepsByAtMostTheGivenDegrees) {
    const Quat target = AngleAxis(90, kUp);
    EXPECT_TRUE(SameRotation(RotateTowards(Identity(), target, 30), AngleAxis(30, kUp)));
    EXPECT_TRUE(SameRotation(RotateTowards(Identity(), target, 200), target));
    // A negative limit counts as zero and must not turn away from the target.
    EXPECT_TRUE(SameRotation(RotateTowards(Identity(), target, -5), Identity()));
}

TEST(RotationAngle, MeasuresTheShorterWayAndStaysAccurateForSmallAngles) {
    EXPECT_NEAR(Angle(Identity(), AngleAxis(270, kUp)), 90.0f, 0.01f);
    EXPECT_NEAR(Angle(AngleAxis(40, kRight), -AngleAxis(40, kRight)), 0.0f, 0.01f);
    // The cosine of the half angle rounds to 1 in float, so an acos would answer 0 and miss by
    // 0.01, far more than the tolerance.
    EXPECT_NEAR(Angle(Identity(), AngleAxis(0.01f, kRight)), 0.01f, 1e-4f);
}

} // namespace
} // namespace hc::math
