#include "engine/core/engine_fixture.h"

namespace hc::test {
namespace {

class Handles : public EngineFixture {};

class Marker : public Component {};

TEST_F(Handles, EmptyOnceTheirObjectOrComponentIsDestroyed) {
    SceneObject& object = mEngine->CreateObject("target");
    Marker& marker = object.AddComponent<Marker>();
    Handle<SceneObject> objectHandle = object;
    Handle<Marker> markerHandle = marker;
    Handle<Component> baseHandle = markerHandle;
    ASSERT_EQ(objectHandle.Get(), &object);
    ASSERT_EQ(baseHandle.Get(), &marker);

    mEngine->Destroy(object);
    Tick();
    EXPECT_TRUE(objectHandle.IsEmpty());
    EXPECT_EQ(markerHandle.Get(), nullptr);
    EXPECT_FALSE(baseHandle);
}

TEST_F(Handles, ToARecycledSlotStayEmpty) {
    Handle<SceneObject> stale = mEngine->CreateObject("first");
    mEngine->Destroy(*stale);
    Tick();
    // New objects reuse freed registry slots; the generation keeps the old handle from seeing them.
    for (int i = 0; i < 8; ++i)
        mEngine->CreateObject("later");
    EXPECT_FALSE(stale);
    EXPECT_EQ(Handle<SceneObject>().Get(), nullptr);
}

} // namespace
} // namespace hc::test
