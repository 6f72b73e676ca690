#include "engine/math/math.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace hc::math {

namespace {

// Below this length a direction is treated as absent: normalizing it would only amplify rounding noise.
constexpr float kDirectionEpsilon = 1e-6f;
// Cross products shorter than this (for unit inputs) leave the rotation axis dominated by rounding error.
constexpr float kParallelEpsilon = 1e-5f;
// Past this cosine the slerp weights lose precision (sin of a tiny angle), so plain lerp is closer.
constexpr float kSlerpLerpCosine = 0.9995f;
// Below this 1 + cos (in double) two directions count as opposite; the turn axis is then arbitrary, and
// choosing one moves the result by at most about sqrt(2e-12) radians.
constexpr double kOppositeEpsilon = 1e-12;
// Below this cos(pitch) yaw and roll share one axis and only their combination is defined.
constexpr double kGimbalCosine = 1e-6;

float LengthSquared(const Vec3& v) { return glm::dot(v, v); }

float WrapDegrees360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // A tiny negative input rounds up to exactly 360 after the addition.
    if (wrapped >= 360.0f)
        wrapped = 0.0f;
    return wrapped + 0.0f; // turns -0 into +0
}

// A unit vector perpendicular to a unit direction, preferring world up so that half turns of level
// directions happen about the vertical (a turn around) rather than about some arbitrary tilted axis.
Vec3 StablePerpendicular(const Vec3& direction) {
    Vec3 candidate = ProjectOnPlane(kUp, direction);
    if (LengthSquared(candidate) < kParallelEpsilon * kParallelEpsilon)
        candidate = ProjectOnPlane(kRight, direction);
    return glm::normalize(candidate);
}

// Rotation axis turning unit direction from towards unit direction to; a stable perpendicular when they
// are (anti)parallel, where the cross product carries no direction.
Vec3 TurnAxis(const Vec3& from, const Vec3& to) {
    const Vec3 axis = glm::cross(from, to);
    if (LengthSquared(axis) < kParallelEpsilon * kParallelEpsilon)
        return StablePerpendicular(from);
    return glm::normalize(axis);
}

} // namespace

float MoveTowards(float current, float target, float maxDelta) {
    // A negative step would move away from the target, which no caller of "towards" expects.
    maxDelta = std::max(maxDelta, 0.0f);
    const float difference = target - current;
    if (std::abs(difference) <= maxDelta)
        return target;
    return current + std::copysign(maxDelta, difference);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    maxDistance = std::max(maxDistance, 0.0f);
    const Vec3 difference = target - current;
    const float distance = glm::length(difference);
    if (distance <= maxDistance || distance == 0.0f)
        return target;
    return current + difference * (maxDistance / distance);
}

float DeltaAngle(float current, float target) {
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta <= -180.0f)
        delta += 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    maxDelta = std::max(maxDelta, 0.0f);
    const float delta = DeltaAngle(current, target);
    if (std::abs(delta) <= maxDelta)
        return target;
    return current + std::copysign(maxDelta, delta);
}

float Lerp(float a, float b, float t) {
    // std::lerp is exact at both ends, where a + (b - a) * t can miss b by a rounding step.
    return std::lerp(a, b, Clamp01(t));
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat end = b;
    float cosine = glm::dot(a, end);
    // q and -q are the same rotation; picking the one in a's hemisphere takes the shorter arc.
    if (cosine < 0.0f) {
        end = -end;
        cosine = -cosine;
    }
    if (cosine > kSlerpLerpCosine)
        return glm::normalize(a * (1.0f - t) + end * t);
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    const float weightA = std::sin((1.0f - t) * angle) / sine;
    const float weightB = std::sin(t * angle) / sine;
    return glm::normalize(a * weightA + end * weightB);
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    if (t == 0.0f)
        return a;
    if (t == 1.0f)
        return b;
    const float lengthA = glm::length(a);
    const float lengthB = glm::length(b);
    // Without a direction at one end there is no arc to follow.
    if (lengthA < kDirectionEpsilon || lengthB < kDirectionEpsilon)
        return a + (b - a) * t;
    const Vec3 directionA = a / lengthA;
    const Vec3 directionB = b / lengthB;
    const float angle = glm::radians(Angle(directionA, directionB));
    const Vec3 direction = glm::angleAxis(angle * t, TurnAxis(directionA, directionB)) * directionA;
    return direction * Lerp(lengthA, lengthB, t);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 zAxis = SafeNormalize(forward);
    if (zAxis == Vec3(0.0f))
        return Identity();
    const Vec3 right = glm::cross(SafeNormalize(up), zAxis);
    // Looking along up leaves the roll undefined; the shortest turn from world forward yields a plain
    // pitch for straight up or down, which is what a camera tilting past the vertical expects.
    if (LengthSquared(right) < kParallelEpsilon * kParallelEpsilon)
        return FromToRotation(kForward, zAxis);
    const Vec3 xAxis = glm::normalize(right);
    const Vec3 yAxis = glm::cross(zAxis, xAxis);
    return glm::normalize(glm::quat_cast(glm::mat3(xAxis, yAxis, zAxis)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    if (glm::length(from) < kDirectionEpsilon || glm::length(to) < kDirectionEpsilon)
        return Identity();
    // Double precision: for nearly opposite directions the turn angle hangs on 1 + cos, a difference of
    // nearly equal numbers, and float rounding there sends the result visibly off the target.
    const glm::dvec3 start = glm::normalize(glm::dvec3(from));
    const glm::dvec3 end = glm::normalize(glm::dvec3(to));
    // (1 + cos, sin * axis) is twice the half-angle quaternion, so normalizing it avoids any trigonometry.
    const double w = 1.0 + glm::dot(start, end);
    if (w < kOppositeEpsilon) {
        const Vec3 axis = StablePerpendicular(Vec3(start));
        return Quat(0.0f, axis.x, axis.y, axis.z);
    }
    const glm::dvec3 axis = glm::cross(start, end);
    return Quat(glm::normalize(glm::dquat(w, axis.x, axis.y, axis.z)));
}

Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadiansDelta, float maxMagnitudeDelta) {
    const float currentLength = glm::length(current);
    const float targetLength = glm::length(target);
    if (currentLength < kDirectionEpsilon || targetLength < kDirectionEpsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);
    const Vec3 currentDirection = current / currentLength;
    const Vec3 targetDirection = target / targetLength;
    const float angle = glm::radians(Angle(currentDirection, targetDirection));
    const float step = std::clamp(maxRadiansDelta, 0.0f, angle);
    // Snapping on arrival keeps repeated calls from circling the target by rounding error.
    const Vec3 direction = step == angle
                               ? targetDirection
                               : glm::angleAxis(step, TurnAxis(currentDirection, targetDirection)) * currentDirection;
    return direction * MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    return Slerp(from, to, std::max(maxDegrees, 0.0f) / angle);
}

float Angle(const Vec3& from, const Vec3& to) {
    // atan2 keeps precision for nearly (anti)parallel directions, where acos of the dot flattens to 0 or 180.
    const float radians = std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to));
    return glm::degrees(radians);
}

float Angle(const Quat& a, const Quat& b) {
    const Quat relative = glm::conjugate(a) * b;
    const float vectorLength = glm::length(Vec3(relative.x, relative.y, relative.z));
    // abs(w) picks the shorter of the two arcs that q and -q describe.
    return glm::degrees(2.0f * std::atan2(vectorLength, std::abs(relative.w)));
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float angle = Angle(from, to);
    // A half turn has no side; report it as +180 to stay inside (-180, 180].
    if (angle >= 180.0f)
        return 180.0f;
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

Quat FromEulerDegrees(const Vec3& degrees) {
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vec3 ToEulerDegrees(const Quat& rotation) {
    // Double precision so that pitches close to +-90 still recover yaw and roll from small matrix terms.
    const Quat q = glm::normalize(rotation);
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // Terms of the rotation matrix R = Ry(yaw) Rx(pitch) Rz(roll), named mRowColumn.
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);
    // m12 = -sin(pitch) and (m02, m22) = cos(pitch) * (sin(yaw), cos(yaw)).
    const double cosPitch = std::sqrt(m02 * m02 + m22 * m22);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw;
    double roll;
    if (cosPitch > kGimbalCosine) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Only yaw - roll (pitch up) or yaw + roll (pitch down) is defined; putting it all in yaw keeps
        // the rotation and gives the answer a level camera would expect.
        roll = 0.0;
        yaw = m12 < 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    }
    return {WrapDegrees360(static_cast<float>(glm::degrees(pitch))),
            WrapDegrees360(static_cast<float>(glm::degrees(yaw))),
            WrapDegrees360(static_cast<float>(glm::degrees(roll)))};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 unitAxis = SafeNormalize(axis);
    if (unitAxis == Vec3(0.0f))
        return Identity();
    return glm::angleAxis(glm::radians(degrees), unitAxis);
}

Vec3 ProjectOnPlane(const Vec3& vector, const Vec3& planeNormal) {
    const float normalLengthSquared = LengthSquared(planeNormal);
    if (normalLengthSquared < kDirectionEpsilon * kDirectionEpsilon)
        return vector;
    // Dividing by the squared length lets callers pass an unnormalized normal.
    return vector - planeNormal * (glm::dot(vector, planeNormal) / normalLengthSquared);
}

Vec3 SafeNormalize(const Vec3& vector) {
    const float length = glm::length(vector);
    if (length < kDirectionEpsilon)
        return Vec3(0.0f);
    return vector / length;
}

} // namespace hc::math
