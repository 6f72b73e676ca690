#include "engine/log/log.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hc::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool IsFiniteVec(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using RigidBodies = PhysicsFixture;

TEST_F(RigidBodies, ABoxFallsOntoThePlaneAndComesToRest) {
    CreateGround();
    SceneObject& box = CreateBox("Box", Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f), 1.0f);
    Simulate(0.5);
    EXPECT_LT(box.GetPosition().y, 4.0f); // it fell
    EXPECT_LT(BodyOf(box).GetVelocity().y, -3.0f);
    Simulate(4.0);
    EXPECT_NEAR(box.GetPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(box.GetPosition().x, 0.0f, 0.01f);
    EXPECT_LT(glm::length(BodyOf(box).GetVelocity()), 0.05f);
    EXPECT_LT(math::Angle(box.GetRotation(), math::Identity()), 1.0f);
}

TEST_F(RigidBodies, FrozenAxesHoldAgainstGravityForcesAndTorques) {
    SceneObject& box = CreateBox("Box", Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f), 1.0f);
    RigidBody& body = BodyOf(box);
    body.SetConstraints(BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation);
    body.SetVelocity(Vec3(0.0f, -3.0f, 1.0f)); // the frozen part is dropped
    for (int i = 0; i < 50; ++i) {
        body.AddForce(Vec3(2.0f, 0.0f, 0.0f));
        body.AddTorque(Vec3(5.0f, 5.0f, 5.0f));
        Simulate(Time::kDefaultFixedStep);
    }
    EXPECT_FLOAT_EQ(box.GetPosition().y, 5.0f);
    EXPECT_GT(box.GetPosition().x, 0.5f); // free axes still move
    EXPECT_GT(box.GetPosition().z, 0.9f);
    EXPECT_LT(math::Angle(box.GetRotation(), math::Identity()), 0.01f);
    EXPECT_EQ(body.GetAngularVelocity(), Vec3(0.0f));
}

TEST_F(RigidBodies, AKinematicBodyIsNotMovedByGravityAndFollowsItsObject) {
    CreateGround();
    SceneObject& box = CreateBox("Lift", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f), 1.0f);
    BodyOf(box).SetKinematic(true);
    Simulate(1.0);
    EXPECT_FLOAT_EQ(box.GetPosition().y, 3.0f);

    // Moved by code, it carries a resting ball along and pushes it out of the way.
    SceneObject& ball = CreateSphere("Ball", Vec3(2.0f, 0.5f, 0.0f), 0.5f, 1.0f);
    Simulate(0.5);
    for (int i = 1; i <= 100; ++i) {
        box.SetPosition(Vec3(0.04f * static_cast<float>(i), 0.5f, 0.0f));
        Simulate(Time::kDefaultFixedStep);
    }
    EXPECT_FLOAT_EQ(box.GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(box.GetPosition().y, 0.5f);
    EXPECT_GT(ball.GetPosition().x, 4.5f);
}

TEST_F(RigidBodies, TimeScaleZeroFreezesEverything) {
    CreateGround();
    SceneObject& box = CreateBox("Box", Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f), 1.0f);
    SceneObject& spinner = CreateSphere("Spinner", Vec3(3.0f, 5.0f, 0.0f), 0.5f, 1.0f);
    BodyOf(spinner).SetAngularVelocity(Vec3(0.0f, 3.0f, 0.0f));
    Simulate(0.3);
    const Vec3 position = box.GetPosition();
    const Quat rotation = spinner.GetRotation();
    const uint64_t steps = mEngine->GetTime().GetPhysicsStepCount();

    mEngine->GetTime().SetTimeScale(0.0f);
    Simulate(2.0);
    EXPECT_EQ(box.GetPosition(), position);
    EXPECT_EQ(spinner.GetRotation(), rotation);
    EXPECT_EQ(mEngine->GetTime().GetPhysicsStepCount(), steps);

    mEngine->GetTime().SetTimeScale(1.0f);
    Simulate(0.2);
    EXPECT_LT(box.GetPosition().y, position.y);
}

// How a non-finite value is handed to a body.
struct NonFiniteCase {
    const char* mName;
    void (*mPoison)(RigidBody& body);
    const char* mLogged;
};

class NonFiniteStates : public PhysicsFixture, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(NonFiniteStates, ResetTheBodyToItsLastFiniteStateWithOneErrorLine) {
    CreateGround();
    SceneObject& box = CreateBox("Crate", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f), 1.0f);
    Simulate(0.2);
    const Vec3 before = box.GetPosition();

    LogCapture capture;
    GetParam().mPoison(BodyOf(box));
    Simulate(0.1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, GetParam().mLogged));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Crate"));
    EXPECT_TRUE(IsFiniteVec(box.GetPosition()));
    EXPECT_TRUE(IsFiniteVec(BodyOf(box).GetVelocity()));
    EXPECT_LE(box.GetPosition().y, before.y); // it goes on from where it was

    // The body keeps simulating normally afterwards.
    Simulate(3.0);
    EXPECT_NEAR(box.GetPosition().y, 0.5f, 0.05f);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    RigidBodies, NonFiniteStates,
    ::testing::ValuesIn(std::vector<NonFiniteCase>{
        {"Velocity", [](RigidBody& body) { body.SetVelocity(Vec3(kNaN, 0.0f, 0.0f)); }, "non-finite velocity"},
        {"AngularVelocity",
         [](RigidBody& body) { body.SetAngularVelocity(Vec3(0.0f, std::numeric_limits<float>::infinity(), 0.0f)); },
         "non-finite angular velocity"},
        {"Position", [](RigidBody& body) { body.GetObject().SetPosition(Vec3(0.0f, kNaN, 0.0f)); },
         "non-finite position"},
        {"Scale", [](RigidBody& body) { body.GetObject().SetLocalScale(Vec3(1.0f, kNaN, 1.0f)); },
         "non-finite position, rotation or scale"},
    }),
    [](const auto& testCase) { return std::string(testCase.param.mName); });

TEST_F(RigidBodies, NonFiniteForcesAreRefusedWithAnErrorLine) {
    SceneObject& box = CreateBox("Crate", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f), 1.0f);
    LogCapture capture;
    BodyOf(box).AddForce(Vec3(kNaN));
    BodyOf(box).AddForceAtPosition(Vec3(1.0f), Vec3(kNaN), ForceMode::Impulse);
    Simulate(0.1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(IsFiniteVec(box.GetPosition()));
}

// One step of each force mode on a 2 kg body without gravity.
struct ForceModeCase {
    const char* mName;
    ForceMode mMode;
    float mExpectedSpeed;
};

class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceModeCase> {};

TEST_P(ForceModes, ChangeTheVelocityByTheirOwnRule) {
    SceneObject& box = CreateBox("Box", Vec3(0.0f), Vec3(1.0f), 2.0f);
    RigidBody& body = BodyOf(box);
    body.SetUseGravity(false);
    Simulate(Time::kDefaultFixedStep);
    body.AddForce(Vec3(4.0f, 0.0f, 0.0f), GetParam().mMode);
    Simulate(Time::kDefaultFixedStep);
    EXPECT_NEAR(body.GetVelocity().x, GetParam().mExpectedSpeed, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(RigidBodies, ForceModes,
                         ::testing::ValuesIn(std::vector<ForceModeCase>{
                             {"Force", ForceMode::Force, 4.0f / 2.0f * Time::kDefaultFixedStep},
                             {"Acceleration", ForceMode::Acceleration, 4.0f * Time::kDefaultFixedStep},
                             {"Impulse", ForceMode::Impulse, 2.0f},
                             {"VelocityChange", ForceMode::VelocityChange, 4.0f},
                         }),
                         [](const auto& testCase) { return std::string(testCase.param.mName); });

TEST_F(RigidBodies, AnImpulseOffTheCentreTurnsTheBody) {
    SceneObject& box = CreateBox("Box", Vec3(0.0f), Vec3(1.0f), 1.0f);
    RigidBody& body = BodyOf(box);
    body.SetUseGravity(false);
    // Pushing the +x face towards +z turns the box about -y (its front swings left).
    body.AddForceAtPosition(Vec3(0.0f, 0.0f, 1.0f), Vec3(0.5f, 0.0f, 0.0f), ForceMode::Impulse);
    EXPECT_NEAR(body.GetVelocity().z, 1.0f, 1e-4f);
    EXPECT_LT(body.GetAngularVelocity().y, -0.5f);
    EXPECT_NEAR(body.GetAngularVelocity().x, 0.0f, 1e-5f);
}

TEST_F(RigidBodies, DragSlowsABodyDown) {
    SceneObject& box = CreateBox("Box", Vec3(0.0f), Vec3(1.0f), 1.0f);
    RigidBody& body = BodyOf(box);
    body.SetUseGravity(false);
    body.SetDrag(1.0f);
    body.SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
    Simulate(1.0);
    // Losing 2% a step for 50 steps leaves about 36%.
    EXPECT_NEAR(body.GetVelocity().x, 10.0f * std::pow(0.98f, 50.0f), 0.05f);
}

TEST_F(RigidBodies, MovingADynamicBodysObjectTeleportsIt) {
    CreateGround();
    SceneObject& box = CreateBox("Box", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), 1.0f);
    Simulate(0.5);
    box.SetPosition(Vec3(10.0f, 3.0f, 0.0f));
    Simulate(Time::kDefaultFixedStep);
    EXPECT_NEAR(box.GetPosition().x, 10.0f, 1e-4f);
    EXPECT_LT(box.GetPosition().y, 3.0f);
    EXPECT_GT(box.GetPosition().y, 2.9f);
}

TEST_F(RigidBodies, InterpolatedPoseLiesBetweenTheLastTwoSteps) {
    SceneObject& box = CreateBox("Box", Vec3(0.0f), Vec3(1.0f), 1.0f);
    RigidBody& body = BodyOf(box);
    body.SetUseGravity(false);
    body.SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
    Simulate(0.2);
    EXPECT_EQ(body.GetInterpolatedPose(0.5f).mPosition, body.GetPose().mPosition); // off by default
    body.SetInterpolation(true);
    Simulate(Time::kDefaultFixedStep);
    const float latest = body.GetPose().mPosition.x;
    EXPECT_NEAR(body.GetInterpolatedPose(0.0f).mPosition.x, latest - 0.02f, 1e-4f);
    EXPECT_NEAR(body.GetInterpolatedPose(0.5f).mPosition.x, latest - 0.01f, 1e-4f);
    EXPECT_NEAR(body.GetInterpolatedPose(1.0f).mPosition.x, latest, 1e-5f);
}

TEST_F(RigidBodies, CentreOfMassFollowsTheCollidersUntilItIsSet) {
    SceneObject& car = CreateBox("Car", Vec3(0.0f, 5.0f, 0.0f), Vec3(2.0f, 1.0f, 2.0f), 100.0f);
    SceneObject& nose = mEngine->CreateObject("Nose", &car);
    nose.SetLocalPosition(Vec3(0.0f, 0.0f, 2.0f));
    nose.AddComponent<BoxCollider>().SetSize(Vec3(2.0f, 1.0f, 2.0f));
    RigidBody& body = BodyOf(car);
    // Two equal boxes: the centre lies halfway between them.
    EXPECT_NEAR(body.GetCenterOfMass().z, 1.0f, 1e-5f);
    body.SetCenterOfMass(body.GetCenterOfMass() + Vec3(0.0f, -0.5f, 0.0f));
    EXPECT_NEAR(body.GetCenterOfMass().y, -0.5f, 1e-5f);
    EXPECT_NEAR(body.GetWorldCenterOfMass().y, 4.5f, 1e-4f);
    EXPECT_EQ(body.GetColliders().size(), 2u);
    EXPECT_EQ(ColliderOf(nose).GetAttachedBody(), &body);
    EXPECT_EQ(car.GetPosition(), Vec3(0.0f, 5.0f, 0.0f)); // placing the centre does not move the object
}

TEST_F(RigidBodies, ACompoundBodyRestsOnAllItsColliders) {
    CreateGround();
    SceneObject& bar = CreateBox("Bar", Vec3(0.0f, 2.0f, 0.0f), Vec3(0.5f), 1.0f);
    SceneObject& end = mEngine->CreateObject("End", &bar);
    end.SetLocalPosition(Vec3(2.0f, 0.0f, 0.0f));
    end.AddComponent<SphereCollider>().SetRadius(0.25f);
    Simulate(3.0);
    EXPECT_NEAR(bar.GetPosition().y, 0.25f, 0.03f);
    EXPECT_NEAR(end.GetPosition().y, 0.25f, 0.03f);
}

// A shape dropped upright onto the plane, with rotations frozen, and the height its object rests at.
struct RestingShape {
    const char* mName;
    void (*mBuild)(SceneObject& object);
    float mRestHeight;
};

class RestingShapes : public PhysicsFixture, public ::testing::WithParamInterface<RestingShape> {};

TEST_P(RestingShapes, RestOnTheirLowestPoint) {
    CreateGround();
    SceneObject& object = mEngine->CreateObject(GetParam().mName);
    object.SetPosition(Vec3(0.0f, 4.0f, 0.0f));
    GetParam().mBuild(object);
    RigidBody& body = object.AddComponent<RigidBody>();
    body.SetConstraints(BodyConstraints::FreezeRotation);
    Simulate(3.0);
    EXPECT_NEAR(object.GetPosition().y, GetParam().mRestHeight, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    RigidBodies, RestingShapes,
    ::testing::ValuesIn(std::vector<RestingShape>{
        {"Box", [](SceneObject& o) { o.AddComponent<BoxCollider>().SetSize(Vec3(1.0f, 3.0f, 1.0f)); }, 1.5f},
        {"ScaledBox",
         [](SceneObject& o) {
             o.SetLocalScale(Vec3(1.0f, 2.0f, 1.0f));
             o.AddComponent<BoxCollider>();
         },
         1.0f},
        {"OffCentreBox", [](SceneObject& o) { o.AddComponent<BoxCollider>().SetCenter(Vec3(0.0f, 1.0f, 0.0f)); },
         -0.5f},
        {"Sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>().SetRadius(0.75f); }, 0.75f},
        {"Capsule", [](SceneObject& o) { o.AddComponent<CapsuleCollider>(); }, 1.0f},
        {"LyingCapsule",
         [](SceneObject& o) {
             auto& capsule = o.AddComponent<CapsuleCollider>();
             capsule.SetAxis(CapsuleAxis::X);
             capsule.SetRadius(0.3f);
         },
         0.3f},
        {"ScaledCapsule",
         [](SceneObject& o) {
             o.SetLocalScale(Vec3(2.0f));
             o.AddComponent<CapsuleCollider>();
         },
         2.0f},
    }),
    [](const auto& testCase) { return std::string(testCase.param.mName); });

TEST_F(RigidBodies, SleepStopsABodyAndWakeUpLetsItFall) {
    SceneObject& box = CreateBox("Box", Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f), 1.0f);
    RigidBody& body = BodyOf(box);
    Simulate(0.1);
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    const float height = box.GetPosition().y;
    Simulate(0.5);
    EXPECT_FLOAT_EQ(box.GetPosition().y, height);
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
    Simulate(0.5);
    EXPECT_LT(box.GetPosition().y, height - 0.5f);
}

TEST_F(RigidBodies, ABodyWithCollisionDetectionOffFallsThroughTheGround) {
    CreateGround();
    SceneObject& ghost = CreateBox("Ghost", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f), 1.0f);
    BodyOf(ghost).SetDetectCollisions(false);
    Simulate(1.0);
    EXPECT_LT(ghost.GetPosition().y, -1.0f);
    RaycastHit hit;
    EXPECT_TRUE(mPhysics.Raycast(ghost.GetPosition() + Vec3(0.0f, 0.0f, -5.0f), math::kForward, hit, 10.0f));
    EXPECT_EQ(&hit.GetObject(), &ghost); // queries still see it
}

TEST_F(RigidBodies, DestroyingObjectsAndComponentsTakesThemOutOfTheWorld) {
    CreateGround();
    SceneObject& box = CreateBox("Box", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f), 1.0f);
    SceneObject& other = CreateBox("Other", Vec3(3.0f, 1.0f, 0.0f), Vec3(1.0f), 1.0f);
    Simulate(0.2);
    EXPECT_EQ(mPhysics.GetBodyCount(), 2u);
    EXPECT_EQ(mPhysics.GetColliderCount(), 3u);

    mEngine->Destroy(box);
    mEngine->Destroy(*other.GetComponent<RigidBody>());
    Simulate(0.2);
    EXPECT_EQ(mPhysics.GetBodyCount(), 0u);
    EXPECT_EQ(mPhysics.GetColliderCount(), 2u); // the other box's collider stays, now static
    const float height = other.GetPosition().y;
    Simulate(0.5);
    EXPECT_FLOAT_EQ(other.GetPosition().y, height);
}

TEST_F(RigidBodies, HidingABodysObjectRemovesItAndShowingItRestoresItsVelocity) {
    SceneObject& box = CreateBox("Box", Vec3(0.0f), Vec3(1.0f), 1.0f);
    RigidBody& body = BodyOf(box);
    body.SetUseGravity(false);
    body.SetVelocity(Vec3(2.0f, 0.0f, 0.0f));
    Simulate(0.1);
    box.SetActive(false);
    EXPECT_FALSE(body.IsInWorld());
    Simulate(0.5);
    const float x = box.GetPosition().x;
    box.SetActive(true);
    EXPECT_NEAR(body.GetVelocity().x, 2.0f, 1e-5f);
    Simulate(0.5);
    EXPECT_NEAR(box.GetPosition().x, x + 1.0f, 0.05f);
}

// A pile of boxes and balls dropped on each other; returns every object's pose after two seconds.
std::vector<float> DropPile(Engine& engine) {
    std::vector<SceneObject*> objects;
    SceneObject& ground = engine.CreateObject("Ground");
    ground.SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>().SetSize(Vec3(50.0f, 1.0f, 50.0f));
    for (int i = 0; i < 12; ++i) {
        SceneObject& object = engine.CreateObject("Piece" + std::to_string(i));
        object.SetPosition(Vec3(0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                0.2f * static_cast<float>(i % 2)));
        object.SetRotation(math::FromEulerDegrees(Vec3(10.0f * static_cast<float>(i), 0.0f, 5.0f)));
        if (i % 2 == 0)
            object.AddComponent<BoxCollider>();
        else
            object.AddComponent<SphereCollider>();
        object.AddComponent<RigidBody>().SetMass(1.0f + static_cast<float>(i));
        objects.push_back(&object);
    }
    for (int tick = 0; tick < 100; ++tick)
        engine.Tick(Time::kDefaultFixedStep);
    std::vector<float> state;
    for (SceneObject* object : objects) {
        const Vec3 p = object->GetPosition();
        const Quat q = object->GetRotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
}

TEST_F(RigidBodies, ARunRepeatsExactly) {
    const std::vector<float> first = DropPile(*mEngine);
    mEngine.reset(); // a fresh engine and world (the fixture's physics reference is not used past here)
    EngineConfig config;
    config.mDataDirectory = mData.mPath;
    mEngine = std::make_unique<Engine>(config);
    mEngine->AddService<Physics>(*mEngine);
    const std::vector<float> second = DropPile(*mEngine);
    EXPECT_EQ(first, second);
    EXPECT_LT(first[1], 10.0f); // and it did move
}

} // namespace
} // namespace hc::test
