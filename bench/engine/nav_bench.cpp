#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace hc {
namespace {

// A 400 x 400 m district: ground everywhere, cut by a 10 x 10 grid of 30 m building blocks on a 40 m pitch,
// which leaves 10 m streets centred on x, z = -160, -120, ..., 160.
constexpr float kStreet0 = -160.0f;
constexpr float kPitch = 40.0f;

float Street(int index) { return kStreet0 + kPitch * static_cast<float>(index); }

NavMeshBuildInput CityInput() {
    NavMeshBuildInput input;
    input.AddQuad(glm::mat4(1.0f), Vec2(400.0f));
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 10; ++k) {
            const Vec3 centre(-180.0f + kPitch * static_cast<float>(i), 10.0f,
                              -180.0f + kPitch * static_cast<float>(k));
            input.AddBox(glm::translate(glm::mat4(1.0f), centre), Vec3(30.0f, 20.0f, 30.0f), kNavAreaNotWalkable);
        }
    return input;
}

const std::shared_ptr<const NavMesh>& CityMesh() {
    static const std::shared_ptr<const NavMesh> mesh = [] {
        NavMeshBuildResult result = NavMesh::Build(CityInput());
        if (!result) {
            std::fprintf(stderr, "%s\n", result.mError.c_str());
            std::abort();
        }
        return result.mMesh;
    }();
    return mesh;
}

// Building the district's mesh, as a background scene load does once per load.
void BM_NavMeshBuildDistrict(benchmark::State& state) {
    const NavMeshBuildInput input = CityInput();
    for (auto _ : state) {
        NavMeshBuildResult result = NavMesh::Build(input);
        if (!result) {
            state.SkipWithError(result.mError.c_str());
            break;
        }
        state.counters["polygons"] = static_cast<double>(result.mMesh->GetPolygonCount());
    }
}
BENCHMARK(BM_NavMeshBuildDistrict)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Trip {
    Vec3 mFrom;
    Vec3 mTo;
};

// Trips between street crossings, asked from a metre above the road as a character's position would be.
const std::array<Trip, 4> kTrips = {{
    {Vec3(Street(0), 1.0f, Street(0)), Vec3(Street(8), 1.0f, Street(8))},
    {Vec3(Street(0), 1.0f, Street(8)), Vec3(Street(8), 1.0f, Street(0))},
    {Vec3(Street(2), 1.0f, Street(0)), Vec3(Street(6) + 3.0f, 1.0f, Street(8))},
    {Vec3(Street(4), 1.0f, Street(1)), Vec3(Street(3), 1.0f, Street(7) - 2.0f)},
}};

/// A Detour query on the city mesh set up the way the service sets up its own.
struct RawQuery {
    RawQuery() : mQuery(dtAllocNavMeshQuery(), &dtFreeNavMeshQuery) {
        mQuery->init(&CityMesh()->GetDetourMesh(), Navigation::kMaxSearchNodes);
        mFilter.setIncludeFlags(0xffff);
        mFilter.setExcludeFlags(0);
    }
    /// findNearestPoly inside a cube of the given half size.
    dtPolyRef Nearest(const Vec3& point, float radius, float* nearest) const {
        const float extents[3] = {radius, radius, radius};
        dtPolyRef ref = 0;
        mQuery->findNearestPoly(glm::value_ptr(point), extents, &mFilter, &ref, nearest);
        return ref;
    }

    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> mQuery;
    dtQueryFilter mFilter;
};

/// Buffers of a raw path query, as large as the service's.
struct RawPathBuffers {
    static constexpr int kMaxPolys = Navigation::kMaxPathPolygons;
    static constexpr int kMaxCorners = kMaxPolys + 2;
    std::vector<dtPolyRef> mPolys = std::vector<dtPolyRef>(kMaxPolys);
    std::vector<float> mStraight = std::vector<float>(kMaxCorners * 3);
    std::vector<unsigned char> mFlags = std::vector<unsigned char>(kMaxCorners);
    std::vector<dtPolyRef> mRefs = std::vector<dtPolyRef>(kMaxCorners);

    /// findPath and findStraightPath between located points; the number of corners.
    int Corners(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef fromRef, const float* from,
                dtPolyRef toRef, const float* to) {
        int polyCount = 0;
        query.findPath(fromRef, toRef, from, to, &filter, mPolys.data(), &polyCount, kMaxPolys);
        int cornerCount = 0;
        query.findStraightPath(from, to, mPolys.data(), polyCount, mStraight.data(), mFlags.data(), mRefs.data(),
                               &cornerCount, kMaxCorners, 0);
        return cornerCount;
    }
};

void SetCornerCounter(benchmark::State& state, size_t corners) {
    state.counters["corners"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}

// Nearest mesh point to a trip's end, through the service (radius as a sphere).
void BM_NavigationNearestPoint(benchmark::State& state) {
    const float radius = static_cast<float>(state.range(0));
    Navigation navigation;
    navigation.SetNavMesh(CityMesh());
    size_t trip = 0;
    for (auto _ : state) {
        const auto found = navigation.FindNearestPoint(kTrips[trip++ % kTrips.size()].mTo, radius);
        if (!found) {
            state.SkipWithError("query failed");
            break;
        }
        benchmark::DoNotOptimize(*found);
    }
}
BENCHMARK(BM_NavigationNearestPoint)->Arg(5)->Arg(100);

// The same as one raw findNearestPoly (radius as a cube).
void BM_DetourNearestPoly(benchmark::State& state) {
    const float radius = static_cast<float>(state.range(0));
    const RawQuery raw;
    size_t trip = 0;
    for (auto _ : state) {
        float nearest[3];
        if (raw.Nearest(kTrips[trip++ % kTrips.size()].mTo, radius, nearest) == 0) {
            state.SkipWithError("query failed");
            break;
        }
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_DetourNearestPoly)->Arg(5)->Arg(100);

// Path and corners between two points already on the mesh, through the service (which locates both ends
// itself).
void BM_NavigationPath(benchmark::State& state) {
    Navigation navigation;
    navigation.SetNavMesh(CityMesh());
    std::vector<Trip> onMesh;
    for (const Trip& t : kTrips)
        onMesh.push_back({*navigation.FindNearestPoint(t.mFrom, 5.0f), *navigation.FindNearestPoint(t.mTo, 5.0f)});
    NavPath path;
    size_t trip = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const Trip& t = onMesh[trip++ % onMesh.size()];
        if (!navigation.ComputePath(t.mFrom, t.mTo, path) || path.mStatus != NavPathStatus::Complete) {
            state.SkipWithError("query failed");
            break;
        }
        corners += path.mCorners.size();
        benchmark::DoNotOptimize(path.mCorners.data());
    }
    SetCornerCounter(state, corners);
}
BENCHMARK(BM_NavigationPath);

// The same as raw findPath + findStraightPath between polygons located beforehand.
void BM_DetourPathAndStraightPath(benchmark::State& state) {
    const RawQuery raw;
    struct Located {
        dtPolyRef mFromRef = 0;
        float mFrom[3];
        dtPolyRef mToRef = 0;
        float mTo[3];
    };
    std::vector<Located> located(kTrips.size());
    for (size_t i = 0; i < kTrips.size(); ++i) {
        located[i].mFromRef = raw.Nearest(kTrips[i].mFrom, 5.0f, located[i].mFrom);
        located[i].mToRef = raw.Nearest(kTrips[i].mTo, 5.0f, located[i].mTo);
    }
    RawPathBuffers buffers;
    size_t trip = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const Located& l = located[trip++ % located.size()];
        const int cornerCount = buffers.Corners(*raw.mQuery, raw.mFilter, l.mFromRef, l.mFrom, l.mToRef, l.mTo);
        if (cornerCount == 0) {
            state.SkipWithError("query failed");
            break;
        }
        corners += static_cast<size_t>(cornerCount);
        benchmark::DoNotOptimize(buffers.mStraight.data());
    }
    SetCornerCounter(state, corners);
}
BENCHMARK(BM_DetourPathAndStraightPath);

// What a driving AI does per leg: the nearest point to each end, then the path and its corners.
void BM_NavigationNearestPathCorners(benchmark::State& state) {
    const float radius = static_cast<float>(state.range(0));
    Navigation navigation;
    navigation.SetNavMesh(CityMesh());
    NavPath path;
    size_t trip = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const Trip& t = kTrips[trip++ % kTrips.size()];
        const auto from = navigation.FindNearestPoint(t.mFrom, radius);
        const auto to = navigation.FindNearestPoint(t.mTo, radius);
        if (!from || !to || !navigation.ComputePath(*from, *to, path)) {
            state.SkipWithError("query failed");
            break;
        }
        corners += path.mCorners.size();
        benchmark::DoNotOptimize(path.mCorners.data());
    }
    SetCornerCounter(state, corners);
}
BENCHMARK(BM_NavigationNearestPathCorners)->Arg(5)->Arg(100);

// The same as raw Detour calls with preallocated buffers.
void BM_DetourNearestPathCorners(benchmark::State& state) {
    const float radius = static_cast<float>(state.range(0));
    const RawQuery raw;
    RawPathBuffers buffers;
    size_t trip = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const Trip& t = kTrips[trip++ % kTrips.size()];
        float from[3];
        float to[3];
        const dtPolyRef fromRef = raw.Nearest(t.mFrom, radius, from);
        const dtPolyRef toRef = raw.Nearest(t.mTo, radius, to);
        const int cornerCount =
            fromRef && toRef ? buffers.Corners(*raw.mQuery, raw.mFilter, fromRef, from, toRef, to) : 0;
        if (cornerCount == 0) {
            state.SkipWithError("query failed");
            break;
        }
        corners += static_cast<size_t>(cornerCount);
        benchmark::DoNotOptimize(buffers.mStraight.data());
    }
    SetCornerCounter(state, corners);
}
BENCHMARK(BM_DetourNearestPathCorners)->Arg(5)->Arg(100);

} // namespace
} // namespace hc
