#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/nav/nav_mesh_build_input.h"

#include <cstdint>

namespace hc {

class Engine;

/// Shape of the geometry a NavMeshSource contributes.
enum class NavMeshSourceShape {
    /// A box of mSize, all six faces (its top is the walkable part).
    Box,
    /// A flat rectangle of mSize.x by mSize.z in the object's local XZ plane, facing its +Y.
    Quad,
};

/// Marks an object's geometry as part of the navigation mesh input: a box or flat quad in the object's
/// local space (so it follows the object's pose and scale) with an area id. Road and pavement surfaces
/// carry a walkable one; buildings may carry kNavAreaNotWalkable to cut the mesh. The marking lives here
/// rather than on physics colliders so that the mesh input does not hang on how bodies collide: a walkable
/// surface need not be a collider, nor a collider walkable. Read by CollectNavMeshInput only; no hooks.
class NavMeshSource : public Component {
public:
    /// A 1 m walkable box.
    NavMeshSource() = default;
    /// A source of the given shape, size and area.
    NavMeshSource(NavMeshSourceShape shape, const Vec3& size, uint8_t area = kNavAreaWalkable)
        : mShape(shape), mSize(size), mArea(area) {}

    /// Box or quad.
    NavMeshSourceShape mShape = NavMeshSourceShape::Box;
    /// Centre of the shape in the object's local space.
    Vec3 mCenter{0.0f};
    /// Size in the object's local space (a quad ignores y).
    Vec3 mSize{1.0f};
    /// Area id of the triangles (kNavAreaNotWalkable blocks, 1 to 63 walkable).
    uint8_t mArea = kNavAreaWalkable;

    /// Appends this source's triangles, in world space at the object's current pose, to input.
    void AppendTo(NavMeshBuildInput& input) const;
};

/// Gathers the geometry of every enabled NavMeshSource on an active object of the loaded scenes into a
/// build input with the given settings. Main thread only (it reads scene objects); hand the result to
/// NavMesh::Build or Navigation::BuildInBackground, which may run anywhere.
NavMeshBuildInput CollectNavMeshInput(Engine& engine, const NavMeshBuildSettings& settings = {});

} // namespace hc
