#include "engine/physics/physics_fixture.h"
#include "engine/physics/wheel_collider.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace hc::test {
namespace {

// A 1000 kg car body on four wheels, standing on a plane and facing +z.
class Car : public PhysicsFixture {
protected:
    Car() {
        CreateGround();
        mCar = &CreateBox("Car", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.8f, 0.5f, 4.0f), 1000.0f);
        mBody = &BodyOf(*mCar);
        mBody->SetCenterOfMass(Vec3(0.0f, -0.3f, 0.0f)); // low, as in a real car, so it does not roll over
        const std::array<Vec3, 4> mounts{Vec3(-0.9f, -0.2f, 1.4f), Vec3(0.9f, -0.2f, 1.4f), Vec3(-0.9f, -0.2f, -1.4f),
                                         Vec3(0.9f, -0.2f, -1.4f)};
        for (size_t i = 0; i < mounts.size(); ++i) {
            SceneObject& mount = mEngine->CreateObject("Wheel" + std::to_string(i), mCar);
            mount.SetLocalPosition(mounts[i]);
            WheelCollider& wheel = mount.AddComponent<WheelCollider>();
            wheel.SetRadius(0.35f);
            mWheels[i] = &wheel;
        }
        Simulate(2.0); // settles on its springs
    }

    void Drive(float motor, float steer, float brake, double seconds) {
        for (size_t i = 0; i < 4; ++i) {
            const bool front = i < 2;
            mWheels[i]->SetSteerAngle(front ? steer : 0.0f);
            mWheels[i]->SetMotorTorque(front ? 0.0f : motor);
            mWheels[i]->SetBrakeTorque(brake);
        }
        Simulate(seconds);
    }
    float ForwardSpeed() const { return glm::dot(mBody->GetVelocity(), mCar->GetForward()); }

    SceneObject* mCar = nullptr;
    RigidBody* mBody = nullptr;
    std::array<WheelCollider*, 4> mWheels{};
};

TEST_F(Car, SettlesOnItsFourWheels) {
    for (WheelCollider* wheel : mWheels) {
        EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_EQ(wheel->GetAttachedBody(), mBody);
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_NEAR(hit.mPoint.y, 0.0f, 1e-3f);
        EXPECT_NEAR(hit.mNormal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.mForce, 1000.0f * 9.81f / 4.0f, 300.0f); // each wheel carries a quarter
        EXPECT_NEAR(wheel->GetRpm(), 0.0f, 1.0f);
        // Drawn where the ground is: the wheel's lowest point on the plane.
        Vec3 position;
        Quat rotation;
        wheel->GetWorldPose(position, rotation);
        EXPECT_NEAR(position.y, 0.35f, 0.01f);
    }
    EXPECT_LT(glm::length(mBody->GetVelocity()), 0.05f);
    // Spring rate 35000 N/m under 2450 N: 7 cm down from full travel.
    EXPECT_NEAR(mWheels[0]->GetSuspensionLength(), 0.3f - 0.07f, 0.02f);
    EXPECT_GT(mCar->GetPosition().y, 0.25f + 0.35f); // the body clears the ground
}

TEST_F(Car, DrivesForwardWithMotorTorque) {
    Drive(600.0f, 0.0f, 0.0f, 3.0);
    EXPECT_GT(mCar->GetPosition().z, 3.0f);
    EXPECT_NEAR(mCar->GetPosition().x, 0.0f, 0.2f);
    EXPECT_GT(ForwardSpeed(), 2.0f);
    EXPECT_GT(mWheels[2]->GetRpm(), 30.0f);
    EXPECT_LT(math::Angle(mCar->GetForward(), math::kForward), 2.0f);

    Drive(-600.0f, 0.0f, 0.0f, 6.0);
    EXPECT_LT(ForwardSpeed(), -1.0f); // and backwards
}

TEST_F(Car, TurnsRightWithPositiveSteeringAndLeftWithNegative) {
    Drive(600.0f, 0.0f, 0.0f, 2.0);
    const Vec3 straight = mCar->GetForward();
    Drive(600.0f, 25.0f, 0.0f, 1.0);
    EXPECT_GT(mBody->GetAngularVelocity().y, 0.2f); // turning from +z towards +x
    const float right = math::SignedAngle(straight, mCar->GetForward(), math::kUp);
    EXPECT_GT(right, 15.0f);
    EXPECT_NEAR(mCar->GetUp().y, 1.0f, 0.05f); // still on its wheels

    const Vec3 turned = mCar->GetForward();
    Drive(600.0f, -25.0f, 0.0f, 1.0);
    EXPECT_LT(mBody->GetAngularVelocity().y, -0.2f);
    EXPECT_LT(math::SignedAngle(turned, mCar->GetForward(), math::kUp), -10.0f);
}

TEST_F(Car, StopsWithBrakeTorqueAndHoldsStill) {
    Drive(800.0f, 0.0f, 0.0f, 3.0);
    ASSERT_GT(ForwardSpeed(), 2.0f);
    Drive(0.0f, 0.0f, 3000.0f, 3.0);
    EXPECT_NEAR(ForwardSpeed(), 0.0f, 0.05f);
    const float z = mCar->GetPosition().z;
    Drive(0.0f, 0.0f, 3000.0f, 1.0);
    EXPECT_NEAR(mCar->GetPosition().z, z, 0.02f);
}

TEST_F(Car, ADisabledWheelLeavesTheGroundAndTheCarLeansThere) {
    mWheels[0]->SetEnabled(false);
    Simulate(2.0);
    EXPECT_FALSE(mWheels[0]->IsGrounded());
    WheelHit hit;
    EXPECT_FALSE(mWheels[0]->GetGroundHit(hit));
    EXPECT_TRUE(mWheels[1]->IsGrounded());
    // The unsupported corner sinks below the supported one beside it.
    const float unsupported = mCar->TransformPoint(Vec3(-0.9f, -0.2f, 1.4f)).y;
    const float supported = mCar->TransformPoint(Vec3(0.9f, -0.2f, 1.4f)).y;
    EXPECT_LT(unsupported, supported - 0.05f);
}

TEST_F(Car, AKinematicCarIsNotPushedByItsWheels) {
    mBody->SetKinematic(true);
    const Vec3 position = mCar->GetPosition();
    Drive(800.0f, 0.0f, 0.0f, 1.0);
    EXPECT_EQ(mCar->GetPosition(), position);
    EXPECT_TRUE(mWheels[2]->IsGrounded());
}

} // namespace
} // namespace hc::test
