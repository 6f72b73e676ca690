#pragma once

#include "engine/core/engine_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

#include <string>
#include <vector>

namespace hc::test {

/// Records the contact and trigger hooks its object receives.
class ContactRecorder : public Component {
public:
    struct Entry {
        Collider* mOther = nullptr;
        Contact mContact;
    };
    std::vector<Entry> mContacts;
    std::vector<Collider*> mEntries;
    std::vector<Collider*> mExits;

    void OnContact(const Contact& contact) override { mContacts.push_back({contact.mOther, contact}); }
    void OnTriggerEntry(Collider& other) override { mEntries.push_back(&other); }
    void OnTriggerExit(Collider& other) override { mExits.push_back(&other); }
};

/// An engine with the Physics service, ticking at the physics step, and helpers that build bodies.
class PhysicsFixture : public EngineFixture {
protected:
    PhysicsFixture() : mPhysics(mEngine->AddService<Physics>(*mEngine)) { mFrameTime = Time::kDefaultFixedStep; }

    /// A box of this size; mass 0 makes a static box, otherwise it gets a rigid body of that mass.
    SceneObject& CreateBox(const std::string& name, const Vec3& position, const Vec3& size, float mass,
                           int layer = Layers::kDefault) {
        SceneObject& object = mEngine->CreateObject(name);
        object.SetLayer(layer);
        object.SetPosition(position);
        object.AddComponent<BoxCollider>().SetSize(size);
        if (mass > 0.0f)
            object.AddComponent<RigidBody>().SetMass(mass);
        return object;
    }
    /// A sphere of this radius; mass 0 makes it static.
    SceneObject& CreateSphere(const std::string& name, const Vec3& position, float radius, float mass,
                              int layer = Layers::kDefault) {
        SceneObject& object = mEngine->CreateObject(name);
        object.SetLayer(layer);
        object.SetPosition(position);
        object.AddComponent<SphereCollider>().SetRadius(radius);
        if (mass > 0.0f)
            object.AddComponent<RigidBody>().SetMass(mass);
        return object;
    }
    /// A static slab whose top is the plane y = height.
    SceneObject& CreateGround(float height = 0.0f, int layer = Layers::kDefault) {
        return CreateBox("Ground", Vec3(0.0f, height - 0.5f, 0.0f), Vec3(400.0f, 1.0f, 400.0f), 0.0f, layer);
    }
    static RigidBody& BodyOf(SceneObject& object) { return *object.GetComponent<RigidBody>(); }
    static Collider& ColliderOf(SceneObject& object) { return *object.GetComponent<Collider>(); }

    Physics& mPhysics;
};

} // namespace hc::test
