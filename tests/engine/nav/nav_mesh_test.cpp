/*
 * Exercises NavMesh::Build directly with hand-made geometry. The tables cover which triangles
 * count as walkable, how bad input is refused, and whether the finished mesh lies on the ground it
 * was made from; in each, a case supplies a function that fills or damages a NavMeshBuildInput
 * before the build. The last tests cover empty input, a large tiled build on another thread with
 * progress reports, and cancelling.
 */
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_test_scenes.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace hc::test {
namespace {

const glm::mat4 kIdentity(1.0f);

struct WindingCase {
    std::string mName;
    // Receives an empty input with default settings, so a case must add all of its geometry.
    std::function<void(NavMeshBuildInput&)> mAdd;
    bool mWalkable;
};

class NavMeshWinding : public ::testing::TestWithParam<WindingCase> {};

// Recast takes a triangle to face up when cross(b - a, c - a) has a positive y. In the engine's frame
// (+X right, +Z forward, +Y up) that is clockwise seen from above; these cases pin that down, along with
// the helpers that must produce it under any transform.
TEST_P(NavMeshWinding, OnlyUpwardFacingGentleTrianglesAreWalkable) {
    NavMeshBuildInput input;
    GetParam().mAdd(input);
    NavMeshBuildResult result = NavMesh::Build(input);
    // Geometry that nobody can walk on is still valid input: the build must succeed and simply
    // produce no polygons.
    ASSERT_TRUE(result) << result.mError;
    EXPECT_EQ(result.mMesh->GetPolygonCount() > 0, GetParam().mWalkable);
}

// Corners of a 10 m square on the ground, named as seen from above with +Z to the front.
const Vec3 kBackLeft(-5.0f, 0.0f, -5.0f);
const Vec3 kFrontLeft(-5.0f, 0.0f, 5.0f);
const Vec3 kFrontRight(5.0f, 0.0f, 5.0f);
const Vec3 kBackRight(5.0f, 0.0f, -5.0f);

INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshWinding,
    ::testing::ValuesIn(std::vector<WindingCase>{
        {"ClockwiseSeenFromAbove",
         [](NavMeshBuildInput& in) {
             // Here b - a is (0, 0, 10) and c - a is (10, 0, 10), so the y of the cross product is
             // 10 * 10 - 0 * 10 = 100, which faces up.
             in.AddTriangle(kBackLeft, kFrontLeft, kFrontRight);
             in.AddTriangle(kBackLeft, kFrontRight, kBackRight);
         },
         true},
        {"AnticlockwiseSeenFromAbove",
         [](NavMeshBuildInput& in) {
             // The same corners with the last two swapped, so the y of the cross product becomes
             // -100 and the triangle faces down.
             in.AddTriangle(kBackLeft, kFrontRight, kFrontLeft);
             in.AddTriangle(kBackLeft, kBackRight, kFrontRight);
         },
         false},
        {"Quad", [](NavMeshBuildInput& in) { in.AddQuad(kIdentity, Vec2(10.0f)); }, true},
        {"QuadUnderAMirroringScale",
         [](NavMeshBuildInput& in) { in.AddQuad(glm::scale(kIdentity, Vec3(-1.0f, 1.0f, 1.0f)), Vec2(10.0f)); }, true},
        {"QuadTurnedUpsideDown",
         [](NavMeshBuildInput& in) {
             // A rotation keeps the winding, so the face really does point down and must stay
             // unwalkable, unlike under a mirroring scale.
             in.AddQuad(glm::rotate(kIdentity, glm::radians(180.0f), math::kRight), Vec2(10.0f));
         },
         false},
        {"QuadSteeperThanTheAgentSlope",
         [](NavMeshBuildInput& in) {
             in.AddQuad(glm::rotate(kIdentity, glm::radians(60.0f), math::kRight), Vec2(10.0f));
         },
         false},
        {"QuadOfTheBlockingArea",
         [](NavMeshBuildInput& in) { in.AddQuad(kIdentity, Vec2(10.0f), kNavAreaNotWalkable); }, false},
        {"BoxTop", [](NavMeshBuildInput& in) { in.AddBox(kIdentity, Vec3(10.0f, 1.0f, 10.0f)); }, true},
        {"BoxUnderAMirroringScale",
         [](NavMeshBuildInput& in) {
             // Mirroring one axis reverses every triangle, so AddBox has to swap the order back to
             // keep the top facing up.
             in.AddBox(glm::scale(kIdentity, Vec3(1.0f, 1.0f, -1.0f)), Vec3(10.0f, 1.0f, 10.0f));
         },
         true},
    }),
    [](const auto& testCase) { return testCase.param.mName; });

struct BadInputCase {
    std::string mName;
    // Damages an input that would otherwise build, so the expected reason is the only thing wrong
    // with it.
    std::function<void(NavMeshBuildInput&)> mBreak;
    // Only part of the message is matched, so the wording around it can change freely.
    std::string mReason;
};

class NavMeshBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(NavMeshBadInput, BuildFailsWithItsReason) {
    NavMeshBuildInput input;
    // Has to come before mBreak, because the cases overwrite existing entries such as mIndices[4],
    // mVertices[2] and mAreas[1]. The floor provides 2 triangles with 6 vertices.
    AddFloor(input, Vec3(0.0f), Vec2(10.0f));
    GetParam().mBreak(input);
    NavMeshBuildResult result = NavMesh::Build(input);
    EXPECT_FALSE(result);
    // A failed build hands out no partial mesh.
    EXPECT_EQ(result.mMesh, nullptr);
    EXPECT_NE(result.mError.find(GetParam().mReason), std::string::npos) << result.mError;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshBadInput,
    ::testing::ValuesIn(std::vector<BadInputCase>{
        {"IndexCountNotWholeTriangles", [](NavMeshBuildInput& in) { in.mIndices.push_back(0); }, "multiple of 3"},
        {"IndexPastTheVertices", [](NavMeshBuildInput& in) { in.mIndices[4] = 99; }, "past the 6 vertices"},
        {"VertexNotFinite", [](NavMeshBuildInput& in) { in.mVertices[2].y = std::numeric_limits<float>::quiet_NaN(); },
         "vertex 2 is not finite"},
        {"AreaCountMismatch", [](NavMeshBuildInput& in) { in.mAreas.push_back(kNavAreaWalkable); }, "area count"},
        {"AreaIdTooHigh", [](NavMeshBuildInput& in) { in.mAreas[1] = 64; }, "area id 64"},
        {"CellSizeZero", [](NavMeshBuildInput& in) { in.mSettings.mCellSize = 0.0f; }, "cell size"},
        {"AgentHeightNotFinite",
         [](NavMeshBuildInput& in) { in.mSettings.mAgentHeight = std::numeric_limits<float>::infinity(); },
         "agent height"},
        {"SlopeOfNinetyDegrees", [](NavMeshBuildInput& in) { in.mSettings.mAgentMaxSlope = 90.0f; }, "slope"},
        {"TileSizeZero", [](NavMeshBuildInput& in) { in.mSettings.mTileSize = 0; }, "tile size"},
        {"GridTooFineToAddress",
         [](NavMeshBuildInput& in) {
             // 100000 m at 0.01 m per cell is 10 million cells a side; at 8 cells per tile that
             // makes 1.25 million tiles a side, about 1.6e12 in total.
             AddFloor(in, Vec3(0.0f), Vec2(100000.0f));
             in.mSettings.mCellSize = 0.01f;
             in.mSettings.mTileSize = 8;
         },
         "too many to address"},
    }),
    [](const auto& testCase) { return testCase.param.mName; });

struct GroundCase {
    std::string mName;
    std::function<void(NavMeshBuildInput&)> mAdd;
    Vec3 mProbe;         // asked for from half a metre above
    float mGroundHeight; // of the input geometry under the probe
};

// NavFixture already brings the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second one.
class NavMeshGround : public NavFixture, public ::testing::WithParamInterface<GroundCase> {};

// Recast rounds heights up to whole voxels (and the detail mesh by one more); the mesh must lie on the
// ground all the same, or every "point on the mesh" floats above the road.
TEST_P(NavMeshGround, MeshPointsLieOnTheWalkableGeometry) {
    NavMeshBuildInput input;
    input.mSettings = SmallTileSettings();
    GetParam().mAdd(input);
    Use(input);
    const Vec3 probe = GetParam().mProbe;
    const auto found = mNav.FindNearestPoint(probe + Vec3(0.0f, 0.5f, 0.0f), 1.0f);
    ASSERT_TRUE(found);
    // The answer must be straight below the probe. On a 20 degree ramp the closest point in space
    // would lie about 0.16 m to the side, so x and z are held much tighter than the height.
    EXPECT_NEAR(found->x, probe.x, 1e-3f);
    EXPECT_NEAR(found->z, probe.z, 1e-3f);
    EXPECT_NEAR(found->y, GetParam().mGroundHeight, 0.02f);
}

// Height lost per metre towards +Z, about 0.364: the ground is 8 * 0.364 = 2.91 m high at z -8,
// and 3.28 m below zero at z 9.
const float kRampTan = std::tan(glm::radians(20.0f));

void AddRamp(NavMeshBuildInput& in) {
    // Turning +Z about +X by 20 degrees lowers it: the ramp falls towards +Z.
    in.AddQuad(glm::rotate(kIdentity, glm::radians(20.0f), math::kRight), Vec2(10.0f, 24.0f));
}

INSTANTIATE_TEST_SUITE_P(Cases, NavMeshGround,
                         ::testing::ValuesIn(std::vector<GroundCase>{
                             {"FloorBetweenVoxelLayers",
                              [](NavMeshBuildInput& in) {
                                  AddFloor(in, Vec3(0.0f, 1.37f, 0.0f), Vec2(10.0f));
                                  AddFloor(in, Vec3(30.0f, 0.0f, 0.0f), Vec2(10.0f)); // sets the grid's floor elsewhere
                              },
                              Vec3(1.0f, 1.37f, -2.0f), 1.37f},
                             {"FloorAcrossATileSeam",
                              [](NavMeshBuildInput& in) { AddFloor(in, Vec3(0.0f, 0.55f, 0.0f), Vec2(30.0f)); },
                              Vec3(1.0f, 0.55f, 1.0f), 0.55f},
                             {"RampHighEnd", AddRamp, Vec3(0.0f, 8.0f * kRampTan, -8.0f), 8.0f * kRampTan},
                             {"RampMiddle", AddRamp, Vec3(2.0f, 0.0f, 0.5f), -0.5f * kRampTan},
                             {"RampLowEnd", AddRamp, Vec3(-3.0f, -9.0f * kRampTan, 9.0f), -9.0f * kRampTan},
                         }),
                         [](const auto& testCase) { return testCase.param.mName; });

TEST(NavMesh, InputWithoutTrianglesBuildsAnEmptyMesh) {
    // No triangles is not an error, so a scene without sources still gets a valid, empty mesh.
    NavMeshBuildResult result = NavMesh::Build(NavMeshBuildInput{});
    ASSERT_TRUE(result) << result.mError;
    EXPECT_TRUE(result.mMesh->IsEmpty());
    EXPECT_EQ(result.mMesh->GetTileCount(), 0);
}

// A city-sized floor goes tile by tile; building it on a worker thread is what a background scene load does.
TEST(NavMesh, FourHundredMetreFloorBuildsInTilesOnAWorkerThread) {
    NavMeshBuildInput input;
    // 64 cells of 0.5 m make 32 m, and 400 / 32 = 12.5, so a partly filled thirteenth tile is
    // needed along each side.
    input.mSettings.mCellSize = 0.5f;
    input.mSettings.mTileSize = 64; // 32 m tiles: 13 x 13 of them
    AddFloor(input, Vec3(0.0f), Vec2(400.0f));
    std::vector<float> progress;
    NavMeshBuildResult result;
    // The lambda writes result and progress by reference without a lock, so neither may be read
    // before the join.
    std::thread worker([&] { result = NavMesh::Build(input, [&](float p) { progress.push_back(p); }); });
    worker.join();
    ASSERT_TRUE(result) << result.mError;
    EXPECT_EQ(result.mMesh->GetTileCount(), 13 * 13);
    // One report per tile, never going backwards and ending at exactly 1.
    ASSERT_EQ(progress.size(), 13u * 13u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST(NavMesh, BuildStopsWhenAskedTo) {
    NavMeshBuildInput input;
    AddFloor(input, Vec3(0.0f), Vec2(50.0f));
    std::stop_source stop;
    // Requested before the build starts, so the outcome does not depend on timing.
    stop.request_stop();
    NavMeshBuildResult result = NavMesh::Build(input, {}, stop.get_token());
    EXPECT_FALSE(result);
    EXPECT_NE(result.mError.find("cancelled"), std::string::npos) << result.mError;
}

} // namespace
} // namespace hc::test
