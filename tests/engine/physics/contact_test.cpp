#include "engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hc::test {
namespace {

using Contacts = PhysicsFixture;

TEST_F(Contacts, ALandingBoxReportsTheRelativeVelocityToBothSidesOnce) {
    SceneObject& ground = CreateGround();
    SceneObject& box = CreateBox("Box", Vec3(0.0f, 5.5f, 0.0f), Vec3(1.0f), 1.0f);
    auto& groundLog = ground.AddComponent<ContactRecorder>();
    auto& boxLog = box.AddComponent<ContactRecorder>();
    Simulate(3.0);

    ASSERT_EQ(boxLog.mContacts.size(), 1u);
    ASSERT_EQ(groundLog.mContacts.size(), 1u);
    const Contact& seenByBox = boxLog.mContacts[0].mContact;
    const Contact& seenByGround = groundLog.mContacts[0].mContact;
    EXPECT_EQ(boxLog.mContacts[0].mOther, &ColliderOf(ground));
    EXPECT_EQ(groundLog.mContacts[0].mOther, &ColliderOf(box));

    // Falling 5 m gives about sqrt(2 g h) = 9.9 m/s; each side sees the other moving relative to itself.
    const float expected = std::sqrt(2.0f * 9.81f * 5.0f);
    EXPECT_NEAR(seenByGround.mRelativeVelocity.y, -expected, 0.4f);
    EXPECT_NEAR(seenByBox.mRelativeVelocity.y, expected, 0.4f);
    EXPECT_NEAR(glm::length(seenByBox.mRelativeVelocity), expected, 0.4f);

    ASSERT_GE(seenByBox.mPointCount, 1);
    for (const ContactPoint& point : seenByBox.GetPoints()) {
        EXPECT_NEAR(point.mPoint.y, 0.0f, 0.05f);
        EXPECT_NEAR(point.mNormal.y, 1.0f, 1e-3f); // away from the ground, towards the box
    }
    EXPECT_NEAR(seenByGround.GetPoints()[0].mNormal.y, -1.0f, 1e-3f);
    EXPECT_EQ(seenByBox.GetOtherBody(), nullptr);
    EXPECT_EQ(seenByGround.GetOtherBody(), &BodyOf(box));
    EXPECT_EQ(&seenByGround.GetOtherObject(), &box);
    EXPECT_TRUE(boxLog.mEntries.empty());
}

TEST_F(Contacts, ATriggerReportsABodyPassingThroughOnceAndItsExit) {
    SceneObject& gate = CreateBox("Gate", Vec3(0.0f), Vec3(2.0f), 0.0f);
    ColliderOf(gate).SetTrigger(true);
    auto& gateLog = gate.AddComponent<ContactRecorder>();
    SceneObject& ball = CreateSphere("Ball", Vec3(-5.0f, 0.0f, 0.0f), 0.5f, 1.0f);
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    BodyOf(ball).SetUseGravity(false);
    BodyOf(ball).SetVelocity(Vec3(5.0f, 0.0f, 0.0f));

    Simulate(1.0); // inside the gate now
    ASSERT_EQ(gateLog.mEntries.size(), 1u);
    EXPECT_EQ(gateLog.mEntries[0], &ColliderOf(ball));
    EXPECT_TRUE(gateLog.mExits.empty());
    ASSERT_EQ(ballLog.mEntries.size(), 1u); // the entering side hears of the trigger too
    EXPECT_EQ(ballLog.mEntries[0], &ColliderOf(gate));

    Simulate(2.0);
    EXPECT_EQ(gateLog.mEntries.size(), 1u);
    ASSERT_EQ(gateLog.mExits.size(), 1u);
    EXPECT_EQ(gateLog.mExits[0], &ColliderOf(ball));
    EXPECT_EQ(ballLog.mExits.size(), 1u);
    EXPECT_TRUE(gateLog.mContacts.empty());
    EXPECT_GT(ball.GetPosition().x, 9.0f); // nothing slowed it down
}

TEST_F(Contacts, AColliderDisabledInsideATriggerLeavesSilentlyAndEntersAgainWhenEnabled) {
    SceneObject& zone = CreateBox("Zone", Vec3(0.0f), Vec3(4.0f), 0.0f);
    ColliderOf(zone).SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    SceneObject& ball = CreateSphere("Ball", Vec3(0.0f), 0.5f, 1.0f);
    BodyOf(ball).SetUseGravity(false);
    Simulate(0.1);
    ASSERT_EQ(zoneLog.mEntries.size(), 1u);
    ColliderOf(ball).SetEnabled(false);
    Simulate(0.1);
    EXPECT_TRUE(zoneLog.mExits.empty());
    ColliderOf(ball).SetEnabled(true);
    Simulate(0.1);
    EXPECT_EQ(zoneLog.mEntries.size(), 2u);
}

TEST_F(Contacts, ABodyRestingInATriggerIsReportedOnce) {
    CreateGround();
    SceneObject& zone = CreateBox("Zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 4.0f), 0.0f);
    ColliderOf(zone).SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    CreateBox("Crate", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f), 1.0f);
    Simulate(6.0); // falls in, settles and goes to sleep there
    EXPECT_EQ(zoneLog.mEntries.size(), 1u);
    EXPECT_TRUE(zoneLog.mExits.empty());
}

TEST_F(Contacts, ATriggerCarriedByABodyIgnoresThatBody) {
    SceneObject& car = CreateBox("Car", Vec3(0.0f), Vec3(1.0f), 1.0f);
    BodyOf(car).SetUseGravity(false);
    SceneObject& sensor = mEngine->CreateObject("Sensor", &car);
    auto& sensorShape = sensor.AddComponent<SphereCollider>();
    sensorShape.SetRadius(3.0f);
    sensorShape.SetTrigger(true);
    auto& carLog = car.AddComponent<ContactRecorder>();
    SceneObject& post = CreateBox("Post", Vec3(0.0f, 0.0f, 6.0f), Vec3(0.5f), 0.0f);
    BodyOf(car).SetVelocity(Vec3(0.0f, 0.0f, 2.0f));
    Simulate(0.5);
    EXPECT_TRUE(carLog.mEntries.empty()); // its own collider overlaps the sensor all along
    EXPECT_EQ(sensorShape.GetAttachedBody(), &BodyOf(car));
    Simulate(1.0); // the sensor moved with the car and reaches the post
    ASSERT_EQ(carLog.mEntries.size(), 1u);
    EXPECT_EQ(carLog.mEntries[0], &ColliderOf(post));
}

TEST_F(Contacts, LayersThatDoNotCollidePassThroughEachOther) {
    constexpr int kFloorLayer = 8;
    constexpr int kGhostLayer = 9;
    CreateGround(0.0f, kFloorLayer);
    SceneObject& ghost = CreateBox("Ghost", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f), 1.0f, kGhostLayer);
    SceneObject& solid = CreateBox("Solid", Vec3(3.0f, 1.0f, 0.0f), Vec3(1.0f), 1.0f, kGhostLayer + 1);
    mPhysics.SetLayerCollision(kFloorLayer, kGhostLayer, false);
    EXPECT_FALSE(mPhysics.GetLayerCollision(kGhostLayer, kFloorLayer));
    Simulate(1.5);
    EXPECT_LT(ghost.GetPosition().y, -1.0f);
    EXPECT_NEAR(solid.GetPosition().y, 0.5f, 0.05f);

    // Turning the pair back on stops the next one.
    mPhysics.SetLayerCollision(kFloorLayer, kGhostLayer, true);
    SceneObject& second = CreateBox("Second", Vec3(-3.0f, 1.0f, 0.0f), Vec3(1.0f), 1.0f, kGhostLayer);
    Simulate(1.5);
    EXPECT_NEAR(second.GetPosition().y, 0.5f, 0.05f);
}

TEST_F(Contacts, ADisabledColliderLeavesTheWorld) {
    SceneObject& ground = CreateGround();
    SceneObject& box = CreateBox("Box", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), 1.0f);
    Simulate(4.0);
    ASSERT_TRUE(BodyOf(box).IsSleeping()); // what it rests on going away still wakes it
    ColliderOf(ground).SetEnabled(false);
    EXPECT_FALSE(mPhysics.Raycast(Vec3(5.0f, 5.0f, 0.0f), -math::kUp, 10.0f));
    Simulate(1.0);
    EXPECT_LT(box.GetPosition().y, -2.0f);
    ColliderOf(ground).SetEnabled(true);
    EXPECT_TRUE(mPhysics.Raycast(Vec3(5.0f, 5.0f, 0.0f), -math::kUp, 10.0f));
}

// Destroys its own object and disables the collider it met; neither may upset the world mid-delivery.
class Wrecker : public Component {
public:
    int mCalls = 0;
    void OnContact(const Contact& contact) override {
        ++mCalls;
        contact.mOther->SetEnabled(false);
        GetEngine().Destroy(GetObject());
    }
};

TEST_F(Contacts, HooksMayDisableAndDestroyWhatTheyTouch) {
    SceneObject& ground = CreateGround();
    // Both land in the same step, so the second contact is delivered after the first hook acted.
    SceneObject& first = CreateBox("First", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f), 1.0f);
    SceneObject& second = CreateBox("Second", Vec3(5.0f, 2.0f, 0.0f), Vec3(1.0f), 1.0f);
    first.AddComponent<Wrecker>();
    second.AddComponent<Wrecker>();
    Handle<SceneObject> firstHandle(first);
    Handle<SceneObject> secondHandle(second);
    Simulate(1.0);
    EXPECT_FALSE(ColliderOf(ground).IsEnabled());
    EXPECT_TRUE(firstHandle.IsEmpty());
    EXPECT_TRUE(secondHandle.IsEmpty());
    EXPECT_EQ(mPhysics.GetBodyCount(), 0u);
    Simulate(0.5);
}

} // namespace
} // namespace hc::test
