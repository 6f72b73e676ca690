#include "engine/core/engine_fixture.h"
#include "engine/core/layers.h"

#include <glm/gtc/epsilon.hpp>

namespace hc::test {
namespace {

class SceneObjects : public EngineFixture {};

void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(SceneObjects, WorldPoseComposesParentPoses) {
    SceneObject& parent = mEngine->CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(math::AngleAxis(90, math::kUp));
    parent.SetLocalScale(Vec3(2.0f));
    SceneObject& child = mEngine->CreateObject("child", &parent);
    child.SetLocalPosition({0, 0, 1});

    // +90 about +Y turns +Z to +X; scale 2 doubles the offset.
    ExpectNear(child.GetPosition(), {12, 0, 0});
    ExpectNear(child.GetForward(), math::kRight);
    child.SetPosition({10, 5, 0});
    ExpectNear(child.GetLocalPosition(), {0, 2.5f, 0});
}

TEST_F(SceneObjects, ReparentingKeepsOrDropsTheWorldPose) {
    SceneObject& a = mEngine->CreateObject("a");
    a.SetLocalPosition({5, 0, 0});
    SceneObject& moved = mEngine->CreateObject("moved");
    moved.SetLocalPosition({1, 2, 3});

    moved.SetParent(&a, true);
    ExpectNear(moved.GetPosition(), {1, 2, 3});
    ExpectNear(moved.GetLocalPosition(), {-4, 2, 3});

    moved.SetParent(nullptr, true);
    moved.SetParent(&a, false);
    ExpectNear(moved.GetLocalPosition(), {1, 2, 3});
    ExpectNear(moved.GetPosition(), {6, 2, 3});
}

TEST_F(SceneObjects, ChildrenAreOrderedAndFoundByIndexOrPath) {
    SceneObject& root = mEngine->CreateObject("root");
    SceneObject& first = mEngine->CreateObject("first", &root);
    SceneObject& second = mEngine->CreateObject("second", &root);
    SceneObject& grandchild = mEngine->CreateObject("leaf", &second);

    EXPECT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetChild(0), &first);
    EXPECT_EQ(root.GetChild(1), &second);
    EXPECT_EQ(root.GetChild(2), nullptr);
    EXPECT_EQ(root.FindChild("second/leaf"), &grandchild);
    EXPECT_EQ(root.FindChild("leaf"), nullptr); // direct children only without a path
    second.SetSiblingIndex(0);
    EXPECT_EQ(root.GetChild(0), &second);
    EXPECT_EQ(&grandchild.GetRoot(), &root);
}

TEST_F(SceneObjects, FindsSkipInactiveObjects) {
    SceneObject& shown = mEngine->CreateObject("thing");
    shown.SetTag("Player");
    SceneObject& hidden = mEngine->CreateObject("hidden");
    hidden.SetTag("Player");
    hidden.SetActive(false);

    EXPECT_EQ(mEngine->Find("thing"), &shown);
    EXPECT_EQ(mEngine->Find("hidden"), nullptr);
    EXPECT_EQ(mEngine->FindWithTag("Player"), &shown);
    EXPECT_EQ(mEngine->FindAllWithTag("Player").size(), 1u);
    shown.SetActive(false);
    EXPECT_EQ(mEngine->FindWithTag("Player"), nullptr);
}

class Marker : public Component {};

TEST_F(SceneObjects, ComponentsAreFoundByTypeOnObjectsAndInTheScene) {
    SceneObject& root = mEngine->CreateObject("root");
    SceneObject& child = mEngine->CreateObject("child", &root);
    Marker& marker = child.AddComponent<Marker>();
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &marker);
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &marker);
    EXPECT_EQ(mEngine->FindComponent<Marker>(), &marker);
    child.SetActive(false);
    EXPECT_EQ(mEngine->FindComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &marker);
}

TEST_F(SceneObjects, LayersAreNamedAndMasked) {
    Layers::SetName(20, "TestLayer");
    EXPECT_EQ(Layers::FromName("TestLayer"), 20);
    EXPECT_EQ(Layers::FromName("Default"), 0);
    EXPECT_EQ(Layers::FromName("missing"), -1);
    EXPECT_EQ(Layers::Mask({"Default", "TestLayer", "missing"}), (1u << 0) | (1u << 20));
}

TEST_F(SceneObjects, UiElementsCarryARectPose) {
    SceneObject& label = mEngine->CreateObject("label");
    EXPECT_EQ(label.GetRectPose(), nullptr);
    RectPose& rect = label.AddRectPose();
    rect.mAnchorMin = {0, 1};
    EXPECT_EQ(label.GetRectPose()->mAnchorMin, Vec2(0, 1));
}

} // namespace
} // namespace hc::test
