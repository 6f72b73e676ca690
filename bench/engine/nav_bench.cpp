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

const std::shared_ptr<const NavMesh>& CityMesh() {
    static const std::shared_ptr<const NavMesh> mesh = [] {
        NavMeshBuildInput input;
        input.AddQuad(glm::mat4(1.0f), Vec2(400.0f));
        for (int i = 0; i < 10; ++i)
            for (int k = 0; k < 10; ++k) {
                const Vec3 centre(-180.0f + kPitch * static_cast<float>(i), 10.0f,
                                  -180.0f + kPitch * static_cast<float>(k));
                input.AddBox(glm::translate(glm::mat4(1.0f), centre), Vec3(30.0f, 20.0f, 30.0f), kNavAreaNotWalkable);
            }
        NavMeshBuildResult result = NavMesh::Build(input);
        if (!result) {
            std::fprintf(stderr, "%s\n", result.mError.c_str());
            std::abort();
        }
        return result.mMesh;
    }();
    return mesh;
}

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

// Nearest point to each end, the path between them and its corners, through the engine's service.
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
        if (!from || !to || !navigation.CalculatePath(*from, *to, path)) {
            state.SkipWithError("query failed");
            break;
        }
        corners += path.mCorners.size();
        benchmark::DoNotOptimize(path.mCorners.data());
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavigationNearestPathCorners)->Arg(5)->Arg(100);

// The same work as raw Detour calls with preallocated buffers: the bar the service is measured against.
void BM_DetourNearestPathCorners(benchmark::State& state) {
    const float radius = static_cast<float>(state.range(0));
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(), &dtFreeNavMeshQuery);
    query->init(&CityMesh()->GetDetourMesh(), Navigation::kMaxSearchNodes);
    dtQueryFilter filter;
    constexpr int kMaxPolys = Navigation::kMaxPathPolygons;
    constexpr int kMaxCorners = kMaxPolys + 2;
    std::vector<dtPolyRef> polys(kMaxPolys);
    std::vector<float> straight(kMaxCorners * 3);
    std::vector<unsigned char> flags(kMaxCorners);
    std::vector<dtPolyRef> refs(kMaxCorners);
    const float extents[3] = {radius, radius, radius};
    size_t trip = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const Trip& t = kTrips[trip++ % kTrips.size()];
        dtPolyRef fromRef = 0;
        dtPolyRef toRef = 0;
        float from[3];
        float to[3];
        query->findNearestPoly(glm::value_ptr(t.mFrom), extents, &filter, &fromRef, from);
        query->findNearestPoly(glm::value_ptr(t.mTo), extents, &filter, &toRef, to);
        int polyCount = 0;
        query->findPath(fromRef, toRef, from, to, &filter, polys.data(), &polyCount, kMaxPolys);
        int cornerCount = 0;
        query->findStraightPath(from, to, polys.data(), polyCount, straight.data(), flags.data(), refs.data(),
                                &cornerCount, kMaxCorners, 0);
        if (!fromRef || !toRef || cornerCount == 0) {
            state.SkipWithError("query failed");
            break;
        }
        corners += static_cast<size_t>(cornerCount);
        benchmark::DoNotOptimize(straight.data());
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DetourNearestPathCorners)->Arg(5)->Arg(100);

} // namespace
} // namespace hc
