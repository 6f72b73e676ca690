/*
 * Builds a small scene of NavMeshSource components, collects it with CollectNavMeshInput and
 * checks both the collected triangles and the mesh built from them. Each object stands in its own
 * spot, so a probe there tells whether that object contributed and whether its rotation, parent,
 * mirroring and centre offset were applied.
 */
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_test_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hc::test {
namespace {

using NavMeshSources = NavFixture;

// Sources follow their object's world pose; hidden objects and disabled sources contribute nothing.
TEST_F(NavMeshSources, CollectedSceneGeometryBuildsWhereTheObjectsStand) {
    SceneObject& road = mEngine->CreateObject("Road");
    road.SetPosition(Vec3(100.0f, 2.0f, 0.0f));
    road.SetRotation(math::AngleAxis(90.0f, math::kUp)); // its 40 m length now runs along world x
    road.AddComponent<NavMeshSource>(NavMeshSourceShape::Quad, Vec3(4.0f, 0.0f, 40.0f));

    SceneObject& plaza = mEngine->CreateObject("Plaza");
    plaza.SetPosition(Vec3(0.0f, 0.0f, 100.0f));
    plaza.AddComponent<NavMeshSource>(NavMeshSourceShape::Box, Vec3(20.0f, 1.0f, 20.0f));

    SceneObject& parent = mEngine->CreateObject("Block");
    parent.SetPosition(Vec3(0.0f, 0.0f, -100.0f));
    SceneObject& mirrored = mEngine->CreateObject("Mirrored", &parent);
    // A negative scale reverses the winding of the triangles, which would make the quad face down
    // if it were not corrected.
    mirrored.SetLocalScale(Vec3(-1.0f, 1.0f, 1.0f));
    mirrored.AddComponent<NavMeshSource>(NavMeshSourceShape::Quad, Vec3(10.0f, 0.0f, 10.0f)).mCenter =
        Vec3(0.0f, 0.0f, 5.0f);

    SceneObject& hidden = mEngine->CreateObject("Hidden");
    hidden.AddComponent<NavMeshSource>(NavMeshSourceShape::Quad, Vec3(10.0f, 0.0f, 10.0f));
    hidden.SetActive(false);
    SceneObject& disabled = mEngine->CreateObject("Disabled");
    disabled.SetPosition(Vec3(-100.0f, 0.0f, 0.0f));
    disabled.AddComponent<NavMeshSource>(NavMeshSourceShape::Quad, Vec3(10.0f, 0.0f, 10.0f)).SetEnabled(false);

    SceneObject& building = mEngine->CreateObject("Building");
    building.SetPosition(Vec3(0.0f, 0.5f, 100.0f));
    building.AddComponent<NavMeshSource>(NavMeshSourceShape::Box, Vec3(4.0f, 4.0f, 4.0f), kNavAreaNotWalkable);

    NavMeshBuildSettings settings;
    settings.mAgentRadius = 0.4f;
    const NavMeshBuildInput input = CollectNavMeshInput(*mEngine, settings);
    EXPECT_EQ(input.mSettings.mAgentRadius, 0.4f);
    // Road, plaza, mirrored quad and building in turn: 2 triangles for a quad, 12 for a box. The
    // hidden and disabled sources add none.
    ASSERT_EQ(input.GetTriangleCount(), 2u + 12u + 2u + 12u);
    ASSERT_EQ(input.mAreas.size(), input.GetTriangleCount());
    EXPECT_EQ(std::count(input.mAreas.begin(), input.mAreas.end(), kNavAreaNotWalkable), 12);
    Use(input);

    // Turned, the road covers x from 80 to 120, so 115 lies on it only if the rotation was
    // applied.
    const auto alongRoad = mNav.FindNearestPoint(Vec3(115.0f, 2.0f, 0.0f), 0.5f);
    ASSERT_TRUE(alongRoad);
    EXPECT_NEAR(alongRoad->y, 2.0f, 0.1f);
    EXPECT_FALSE(mNav.FindNearestPoint(Vec3(100.0f, 2.0f, 15.0f), 0.5f)); // where the unturned road would be

    const auto onPlaza = mNav.FindNearestPoint(Vec3(-5.0f, 3.0f, 95.0f), 5.0f);
    ASSERT_TRUE(onPlaza);
    EXPECT_NEAR(onPlaza->y, 0.5f, 0.1f);                                 // the box's top face
    EXPECT_FALSE(mNav.FindNearestPoint(Vec3(0.0f, 4.5f, 100.0f), 0.5f)); // the building is not walkable
    // The building covers x from -2 to 2 and z from 98 to 102, so a 1 m search cannot reach the
    // open plaza beside it.
    EXPECT_FALSE(mNav.FindNearestPoint(Vec3(0.0f, 0.5f, 100.0f), 1.0f)); // nor the plaza under it

    // The parent at z -100 plus the centre offset of 5 puts the middle at z -95.
    EXPECT_TRUE(mNav.FindNearestPoint(Vec3(0.0f, 0.0f, -95.0f), 0.5f)); // mirrored, centre offset by 5 m
    // The hidden quad would lie here at the origin, and the disabled one at the next probe.
    EXPECT_FALSE(mNav.FindNearestPoint(Vec3(0.0f), 2.0f));
    EXPECT_FALSE(mNav.FindNearestPoint(Vec3(-100.0f, 0.0f, 0.0f), 2.0f));
}

} // namespace
} // namespace hc::test
