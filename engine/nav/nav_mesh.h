#pragma once

#include "engine/math/math.h"
#include "engine/nav/nav_mesh_build_input.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

class dtNavMesh;

namespace hc {

class NavMesh;

/// What NavMesh::Build produced: a mesh, or the reason there is none.
struct NavMeshBuildResult {
    /// The finished mesh; null when the build failed.
    std::shared_ptr<const NavMesh> mMesh;
    /// Why the build failed; empty on success.
    std::string mError;

    /// True when a mesh was built.
    explicit operator bool() const { return mMesh != nullptr; }
};

/// A tiled navigation mesh built from walkable geometry. Immutable once built, so any number of threads
/// may read it; queries go through the Navigation service.
class NavMesh {
public:
    /// Reports build progress from 0 to 1; called on the building thread.
    using ProgressFn = std::function<void(float)>;

    /// Builds a mesh from a triangle soup. Pure: touches no scene object and no shared state, so a worker
    /// thread (a background scene preparation) may call it. Stops early with an error when stop is
    /// requested. Bad input (broken indices, non-finite corners, invalid settings) fails with a reason.
    static NavMeshBuildResult Build(const NavMeshBuildInput& input, const ProgressFn& progress = {},
                                    std::stop_token stop = {});

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// The Detour mesh underneath, for the query service and benchmarks.
    const dtNavMesh& GetDetourMesh() const { return *mDetour; }
    /// Settings the mesh was built with.
    const NavMeshBuildSettings& GetSettings() const { return mSettings; }
    /// Number of tiles that hold polygons.
    int GetTileCount() const { return mTileCount; }
    /// Number of walkable polygons over all tiles.
    int GetPolygonCount() const { return mPolygonCount; }
    /// True when nothing is walkable.
    bool IsEmpty() const { return mPolygonCount == 0; }
    /// Lower corner of the input geometry's bounds.
    const Vec3& GetBoundsMin() const { return mBoundsMin; }
    /// Upper corner of the input geometry's bounds.
    const Vec3& GetBoundsMax() const { return mBoundsMax; }

private:
    struct DetourDeleter {
        void operator()(dtNavMesh* mesh) const;
    };

    NavMesh() = default;

    std::unique_ptr<dtNavMesh, DetourDeleter> mDetour;
    NavMeshBuildSettings mSettings;
    int mTileCount = 0;
    int mPolygonCount = 0;
    Vec3 mBoundsMin{0.0f};
    Vec3 mBoundsMax{0.0f};
};

} // namespace hc
