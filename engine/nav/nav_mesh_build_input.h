#pragma once

#include "engine/math/math.h"

#include <glm/mat4x4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hc {

/// Area id of geometry that blocks the mesh but is never walked on (building blocks, walls, kerbs).
inline constexpr uint8_t kNavAreaNotWalkable = 0;
/// Area id of plain walkable ground; the default of every triangle.
inline constexpr uint8_t kNavAreaWalkable = 1;
/// Highest area id a triangle may carry.
inline constexpr uint8_t kNavAreaMax = 63;

/// How a navigation mesh is voxelised and which agent it is made for. Lengths in metres, angles in degrees.
struct NavMeshBuildSettings {
    /// Horizontal size of one voxel; a third to a half of the agent radius keeps corners faithful.
    float mCellSize = 0.25f;
    /// Vertical size of one voxel.
    float mCellHeight = 0.2f;
    /// The mesh keeps this far from walls and drops.
    float mAgentRadius = 0.5f;
    /// Clearance an agent needs under overhangs.
    float mAgentHeight = 2.0f;
    /// Highest step an agent walks up or down.
    float mAgentMaxClimb = 0.4f;
    /// Steepest slope that is still walkable.
    float mAgentMaxSlope = 45.0f;
    /// Voxels along one side of a tile; the mesh is built tile by tile so large worlds stay within limits.
    int mTileSize = 64;
};

/// Geometry for a navigation mesh: a triangle soup in world space with an optional area id per triangle.
///
/// Winding matters: a triangle faces up, and can be walked on, when cross(b - a, c - a) points up (+Y).
/// Seen from above with +X to the right and +Z forward, its corners run clockwise. Triangles that face
/// down or are steeper than the agent's slope still block the mesh but are never walkable.
struct NavMeshBuildInput {
    /// Corner positions in world space.
    std::vector<Vec3> mVertices;
    /// Three vertex indices per triangle.
    std::vector<uint32_t> mIndices;
    /// One area id per triangle (0 blocks, 1 to 63 walkable), or empty for all walkable.
    std::vector<uint8_t> mAreas;
    /// Voxel and agent settings of the build.
    NavMeshBuildSettings mSettings;

    /// Number of whole triangles in mIndices.
    size_t GetTriangleCount() const { return mIndices.size() / 3; }
    /// Appends one triangle with its area id.
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint8_t area = kNavAreaWalkable);
    /// Appends a flat rectangle of size (x, z) centred on the origin of toWorld's space, facing its +Y.
    void AddQuad(const glm::mat4& toWorld, const Vec2& size, uint8_t area = kNavAreaWalkable);
    /// Appends a box of the given size centred on the origin of toWorld's space, faces pointing outwards.
    void AddBox(const glm::mat4& toWorld, const Vec3& size, uint8_t area = kNavAreaWalkable);
};

} // namespace hc
