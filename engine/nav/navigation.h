#pragma once

#include "engine/core/engine_service.h"
#include "engine/math/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/routine/async_operation.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

namespace hc {

/// How far a path query got.
enum class NavPathStatus {
    /// The corners lead from the start to the end.
    Complete,
    /// The end cannot be reached (or the search ran out of room); the corners lead as close as possible.
    Partial,
    /// No path: there is no mesh, or the start or end is not on it.
    Invalid,
};

/// A path over the navigation mesh: its status and the corners to steer through, start and end included.
struct NavPath {
    /// How far the path got.
    NavPathStatus mStatus = NavPathStatus::Invalid;
    /// Points on the mesh from the start to the end (or the closest reachable point); empty when invalid.
    std::vector<Vec3> mCorners;

    /// Empties the path (keeping its storage for the next query).
    void Clear() {
        mStatus = NavPathStatus::Invalid;
        mCorners.clear();
    }
};

/// The mesh boundary closest to a point.
struct NavEdgeHit {
    /// Closest point of the boundary.
    Vec3 mPosition{0.0f};
    /// Distance along the ground (horizontal) from the query point on the mesh to mPosition.
    float mDistance = 0.0f;
    /// Horizontal unit vector from the boundary into the mesh.
    Vec3 mNormal{0.0f};
};

/// The navigation service: holds the active navigation mesh and answers queries over all of its areas.
///
/// Queries run on the main thread only; they reuse buffers the service owns, so a query allocates nothing
/// (a path reuses the corner storage of the NavPath it fills). Building happens elsewhere: NavMesh::Build
/// on any thread (a scene's background preparation), or BuildInBackground here.
class Navigation : public EngineService {
public:
    /// Largest number of polygons a path may cross; longer searches give a partial path.
    static constexpr int kMaxPathPolygons = 4096;
    /// Search nodes of one query (Detour's limit).
    static constexpr int kMaxSearchNodes = 65535;

    /// A service without a mesh: every query answers "none" until one is set.
    Navigation();
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    /// Makes a mesh the active one (null clears it). Cancels the installation of background builds that
    /// were asked for earlier.
    void SetNavMesh(std::shared_ptr<const NavMesh> mesh);
    /// The active mesh, or null.
    const std::shared_ptr<const NavMesh>& GetNavMesh() const { return mMesh; }

    /// Builds a mesh on a worker thread; at the start of the first tick after it finishes, the mesh becomes
    /// the active one (a failure logs one error line and keeps the current mesh). Progress rises to 0.9
    /// while building and the operation is done once the result has been handled. Only the latest request
    /// is installed; an earlier one still running is stopped.
    AsyncOperation BuildInBackground(NavMeshBuildInput input);
    /// True while a background build is running or waiting to be installed.
    bool IsBuildPending() const { return !mBuilds.empty(); }

    /// Nearest point of the mesh within radius of point (straight-line distance), or none.
    std::optional<Vec3> FindNearestPoint(const Vec3& point, float radius);
    /// Fills path with the way from one point to another; both must lie on the mesh (within about two
    /// agent radii across and an agent height up or down). True unless the path is invalid.
    bool ComputePath(const Vec3& from, const Vec3& to, NavPath& path);
    /// The path from one point to another (see the overload that fills a NavPath).
    NavPath ComputePath(const Vec3& from, const Vec3& to);
    /// The boundary of the mesh region nearest to a point on the mesh, or none when the point is off the
    /// mesh or the region has no boundary.
    std::optional<NavEdgeHit> FindClosestEdge(const Vec3& point);

    /// Start of each tick: installs a finished background build.
    void OnTickStart() override;

private:
    struct PendingBuild;
    struct LocatedPoint {
        uint32_t mPolygon = 0;
        Vec3 mPosition{0.0f};
    };

    /// Polygon and point of the mesh nearest to point inside a box of halfExtents (straight-line distance).
    std::optional<LocatedPoint> Locate(const Vec3& point, const Vec3& halfExtents, float& distanceSquared) const;
    /// Locate with the tolerance of path and edge queries.
    std::optional<LocatedPoint> LocateOnMesh(const Vec3& point) const;
    /// After a partial search: writes the corridor to the reached polygon nearest to end into mPathPolygons
    /// and that polygon's point nearest to end into closest; returns the corridor's length.
    int PathToClosestReachable(const Vec3& end, Vec3& closest);
    /// Horizontal normal of the wall of polygon nearest to hit, pointing into the polygon.
    Vec3 WallNormal(uint32_t polygon, const Vec3& hit);
    /// Makes mesh the active one without touching pending builds.
    void Install(std::shared_ptr<const NavMesh> mesh);
    void AssertMainThread() const;

    std::thread::id mMainThread;
    std::shared_ptr<const NavMesh> mMesh;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> mQuery;
    std::unique_ptr<dtQueryFilter> mFilter;
    Vec3 mLocateExtents{1.0f};
    float mWallSearchRadius = 0.0f;
    std::vector<uint32_t> mPathPolygons;
    std::vector<float> mStraightPath;
    std::vector<unsigned char> mStraightFlags;
    std::vector<uint32_t> mStraightPolygons;
    std::vector<float> mWallSegments;
    std::vector<uint32_t> mWallNeighbours;
    std::vector<std::unique_ptr<PendingBuild>> mBuilds;
    uint64_t mLatestRequest = 0;
};

} // namespace hc
