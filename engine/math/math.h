#pragma once

// Math helpers over GLM for the operations game code needs.
//
// Conventions, for the whole engine: lengths in metres, angles in degrees at the API unless a name says
// radians, +Y up, +Z forward, +X right. A positive rotation about +Y turns +Z towards +X (a right turn
// seen from above). Euler angles are (x = pitch, y = yaw, z = roll) in degrees and are applied roll
// first, then pitch, then yaw: q = yaw(Y) * pitch(X) * roll(Z).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace hc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

namespace math {

/// The world's forward, right and up directions.
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

/// The identity rotation.
inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

/// Moves current towards target by at most maxDelta, never overshooting.
float MoveTowards(float current, float target, float maxDelta);
/// Moves a point towards target by at most maxDistance, never overshooting.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
/// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Interpolates between two angles in degrees along the shorter way; t is clamped to [0, 1].
float LerpAngle(float a, float b, float t);
/// Moves an angle in degrees towards target by at most maxDelta along the shorter way.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
/// Clamps to [0, 1].
float Clamp01(float value);

/// Spherical interpolation between rotations along the shorter arc; t is clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Spherical interpolation between directions (magnitudes interpolate linearly); t clamped to [0, 1].
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
/// Rotation whose forward (+Z) points along forward and whose up is as close to up as possible.
/// A zero forward gives the identity; a forward parallel to up picks a stable perpendicular.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Shortest rotation that turns direction from into direction to.
Quat FromToRotation(const Vec3& from, const Vec3& to);
/// Rotates current towards target by at most maxRadiansDelta of angle and maxMagnitudeDelta of length.
Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadiansDelta, float maxMagnitudeDelta);
/// Rotates a rotation towards another by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Unsigned angle between two directions in degrees, in [0, 180].
float Angle(const Vec3& from, const Vec3& to);
/// Angle between two rotations in degrees, in [0, 180].
float Angle(const Quat& a, const Quat& b);
/// Signed angle in degrees from one direction to another about an axis, in (-180, 180].
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
/// Rotation from Euler angles in degrees (see the order above).
Quat FromEulerDegrees(const Vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360), in the order above.
Vec3 ToEulerDegrees(const Quat& rotation);
/// Rotation of angle degrees about an axis.
Quat AngleAxis(float degrees, const Vec3& axis);
/// Projects a vector onto the plane with the given normal.
Vec3 ProjectOnPlane(const Vec3& vector, const Vec3& planeNormal);
/// The vector scaled to length 1, or zero when it is (nearly) zero.
Vec3 SafeNormalize(const Vec3& vector);

} // namespace math
} // namespace hc
