#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace hc {

namespace {

// Recast tuning that follows from the settings rather than being one of them.
constexpr float kMaxEdgeLength = 12.0f;         // metres; longer wall edges are split
constexpr float kMaxSimplificationError = 1.3f; // voxels a simplified wall may stray from the raster
constexpr int kMinRegionSide = 8;               // voxels; smaller islands are dropped
constexpr int kMergeRegionSide = 20;            // voxels; smaller regions merge into neighbours
constexpr float kDetailSampleCells = 6.0f;      // detail height samples every this many cells
constexpr float kDetailMaxErrorCells = 1.0f;    // detail surface error in cell heights
constexpr unsigned short kWalkFlag = 1;         // every polygon carries it; the query filter admits all areas
constexpr int kMinTileSize = 8;
constexpr int kMaxTileSize = 1024;
constexpr float kHeightSteps = 100.0f; // polygon corner heights are stored to a hundredth of a cell height

// Detour's polygon references are 32 bits here (the library is built without DT_POLYREF64): tile index,
// polygon index and a salt of at least 10 bits must share them, which caps tiles times polygons per tile.
constexpr int kPolyRefBits = 32;
constexpr int kMinSaltBits = 10;
constexpr int kMaxPolyBits = 16; // a Recast tile mesh indexes polygons with 16 bits anyway

/// Collects Recast's error lines so a failed step can say why.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string mLastError;

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR)
            mLastError.assign(message, static_cast<size_t>(std::max(length, 0)));
    }
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactHeightfieldDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourSetDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct PolyMeshDetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsPositive(float value) { return std::isfinite(value) && value > 0.0f; }

int BitsFor(unsigned int count) {
    int bits = 0;
    while ((1u << bits) < count)
        ++bits;
    return bits;
}

std::string ValidateSettings(const NavMeshBuildSettings& s) {
    if (!IsPositive(s.mCellSize) || !IsPositive(s.mCellHeight))
        return "cell size and cell height must be positive";
    if (!IsPositive(s.mAgentHeight))
        return "agent height must be positive";
    if (!std::isfinite(s.mAgentRadius) || s.mAgentRadius < 0.0f || !std::isfinite(s.mAgentMaxClimb) ||
        s.mAgentMaxClimb < 0.0f)
        return "agent radius and climb must not be negative";
    if (!std::isfinite(s.mAgentMaxSlope) || s.mAgentMaxSlope < 0.0f || s.mAgentMaxSlope >= 90.0f)
        return "agent slope must lie in [0, 90) degrees";
    if (s.mTileSize < kMinTileSize || s.mTileSize > kMaxTileSize)
        return "tile size must lie in [" + std::to_string(kMinTileSize) + ", " + std::to_string(kMaxTileSize) +
               "] cells";
    return {};
}

std::string ValidateGeometry(const NavMeshBuildInput& input) {
    if (input.mIndices.size() % 3 != 0)
        return "index count " + std::to_string(input.mIndices.size()) + " is not a multiple of 3";
    if (input.mVertices.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 3) ||
        input.mIndices.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return "too much geometry";
    const size_t triangles = input.GetTriangleCount();
    if (!input.mAreas.empty() && input.mAreas.size() != triangles)
        return "area count " + std::to_string(input.mAreas.size()) + " does not match triangle count " +
               std::to_string(triangles);
    for (size_t i = 0; i < input.mAreas.size(); ++i)
        if (input.mAreas[i] > kNavAreaMax)
            return "triangle " + std::to_string(i) + " has area id " + std::to_string(input.mAreas[i]) + " above " +
                   std::to_string(kNavAreaMax);
    for (size_t i = 0; i < input.mIndices.size(); ++i)
        if (input.mIndices[i] >= input.mVertices.size())
            return "index " + std::to_string(input.mIndices[i]) + " of triangle " + std::to_string(i / 3) +
                   " is past the " + std::to_string(input.mVertices.size()) + " vertices";
    for (uint32_t index : input.mIndices)
        if (!IsFinite(input.mVertices[index]))
            return "vertex " + std::to_string(index) + " is not finite";
    return {};
}

/// Everything the tiles share: the flattened geometry, the walkable marking and the grid.
struct BuildShared {
    rcConfig mConfig{};                // per-tile configuration; bounds are filled in per tile
    std::vector<float> mVertices;      // x, y, z per vertex
    std::vector<int> mIndices;         // Recast's index type
    std::vector<unsigned char> mAreas; // after clearing unwalkable slopes
    Vec3 mBoundsMin{0.0f};
    Vec3 mBoundsMax{0.0f};
    float mTileWorldSize = 0.0f;
    int mTilesX = 0;
    int mTilesZ = 0;
    std::vector<std::vector<int>> mTileTriangles; // triangle numbers overlapping each tile (with border)
};

rcConfig MakeConfig(const NavMeshBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.mCellSize;
    cfg.ch = s.mCellHeight;
    cfg.walkableSlopeAngle = s.mAgentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.mAgentHeight / s.mCellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.mAgentMaxClimb / s.mCellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.mAgentRadius / s.mCellSize));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / s.mCellSize);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = kMinRegionSide * kMinRegionSide;
    cfg.mergeRegionArea = kMergeRegionSide * kMergeRegionSide;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.mTileSize;
    // The border lets the erosion and region passes see past the tile edge, so neighbouring tiles agree
    // on where their shared edges run.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.mCellSize * kDetailSampleCells;
    cfg.detailSampleMaxError = s.mCellHeight * kDetailMaxErrorCells;
    return cfg;
}

void PrepareShared(const NavMeshBuildInput& input, BuildShared& shared) {
    const NavMeshBuildSettings& s = input.mSettings;
    shared.mConfig = MakeConfig(s);

    shared.mVertices.reserve(input.mVertices.size() * 3);
    for (const Vec3& v : input.mVertices) {
        shared.mVertices.push_back(v.x);
        shared.mVertices.push_back(v.y);
        shared.mVertices.push_back(v.z);
    }
    shared.mIndices.assign(input.mIndices.begin(), input.mIndices.end());
    const int triangleCount = static_cast<int>(input.GetTriangleCount());
    if (input.mAreas.empty())
        shared.mAreas.assign(static_cast<size_t>(triangleCount), kNavAreaWalkable);
    else
        shared.mAreas.assign(input.mAreas.begin(), input.mAreas.end());
    // Down-facing and too-steep triangles keep blocking (they are still rasterised) but lose their area.
    rcClearUnwalkableTriangles(nullptr, s.mAgentMaxSlope, shared.mVertices.data(),
                               static_cast<int>(input.mVertices.size()), shared.mIndices.data(), triangleCount,
                               shared.mAreas.data());

    // Bounds of the referenced corners only: a stray unused vertex must not widen the grid.
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(std::numeric_limits<float>::lowest());
    for (uint32_t index : input.mIndices) {
        lo = glm::min(lo, input.mVertices[index]);
        hi = glm::max(hi, input.mVertices[index]);
    }
    shared.mBoundsMin = lo;
    shared.mBoundsMax = hi;

    // In doubles and clamped: huge extents over a tiny cell size would overflow an int (the caller rejects
    // such a grid as too many tiles).
    const double tileWorld = static_cast<double>(s.mTileSize) * static_cast<double>(s.mCellSize);
    const auto tilesAlong = [tileWorld](float from, float to) {
        const double tiles = std::ceil((static_cast<double>(to) - static_cast<double>(from)) / tileWorld);
        return static_cast<int>(std::clamp(tiles, 1.0, static_cast<double>(1 << 30)));
    };
    shared.mTilesX = tilesAlong(lo.x, hi.x);
    shared.mTilesZ = tilesAlong(lo.z, hi.z);
    shared.mTileWorldSize = static_cast<float>(tileWorld);
}

/// Files each triangle under every tile its bounds overlap, border included.
void BucketTriangles(BuildShared& shared) {
    shared.mTileTriangles.assign(static_cast<size_t>(shared.mTilesX) * static_cast<size_t>(shared.mTilesZ), {});
    const float border = static_cast<float>(shared.mConfig.borderSize) * shared.mConfig.cs;
    const auto tileOf = [&](float world, float origin, int count) {
        const int tile = static_cast<int>(std::floor((world - origin) / shared.mTileWorldSize));
        return std::clamp(tile, 0, count - 1);
    };
    const int triangleCount = static_cast<int>(shared.mIndices.size() / 3);
    for (int t = 0; t < triangleCount; ++t) {
        float minX = std::numeric_limits<float>::max();
        float maxX = std::numeric_limits<float>::lowest();
        float minZ = minX;
        float maxZ = maxX;
        for (int k = 0; k < 3; ++k) {
            const float* v =
                &shared.mVertices[static_cast<size_t>(shared.mIndices[static_cast<size_t>(t * 3 + k)]) * 3];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        const int x0 = tileOf(minX - border, shared.mBoundsMin.x, shared.mTilesX);
        const int x1 = tileOf(maxX + border, shared.mBoundsMin.x, shared.mTilesX);
        const int z0 = tileOf(minZ - border, shared.mBoundsMin.z, shared.mTilesZ);
        const int z1 = tileOf(maxZ + border, shared.mBoundsMin.z, shared.mTilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                shared.mTileTriangles[static_cast<size_t>(z * shared.mTilesX + x)].push_back(t);
    }
}

/// Scratch lists reused from tile to tile.
struct TileScratch {
    std::vector<int> mIndices;
    std::vector<unsigned char> mAreas;
    std::vector<std::vector<int>> mBins;  // walkable triangles per ground bin
    std::vector<unsigned short> mCorners; // polygon corners with ground heights in fine units
    std::vector<float> mCornerHeights;    // the same heights in metres
};

/// Distance in the XZ plane from p to the segment a-b.
float DistanceToSegment2D(float px, float pz, const float* a, const float* b) {
    const float dx = b[0] - a[0];
    const float dz = b[2] - a[2];
    const float lengthSquared = dx * dx + dz * dz;
    float t = lengthSquared > 0.0f ? ((px - a[0]) * dx + (pz - a[2]) * dz) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a[0] + dx * t - px;
    const float ez = a[2] + dz * t - pz;
    return std::sqrt(ex * ex + ez * ez);
}

/// The walkable input triangles of one tile, binned on a coarse grid, to put the mesh back on the ground.
///
/// Recast rounds every height up to whole voxels: a polygon corner sits on the top of its voxel column, up
/// to a cell height above the ground, and the detail mesh adds another cell height on top of that. Points
/// handed out as "on the mesh" would float that far above the road, so each mesh vertex takes the height
/// of the walkable triangle under it instead.
class GroundSurface {
public:
    GroundSurface(const BuildShared& shared, const std::vector<int>& triangles, const rcConfig& cfg,
                  std::vector<std::vector<int>>& bins)
        : mShared(shared), mBins(bins) {
        mOriginX = cfg.bmin[0];
        mOriginZ = cfg.bmin[2];
        mBinsX = std::max(1, static_cast<int>(std::ceil((cfg.bmax[0] - cfg.bmin[0]) / kBinSize)));
        mBinsZ = std::max(1, static_cast<int>(std::ceil((cfg.bmax[2] - cfg.bmin[2]) / kBinSize)));
        // A corner may sit a cell off its triangle where the raster overlapped the triangle's rim.
        mTolerance = cfg.cs * 1.5f;
        // How far above the ground Recast can put a vertex: two cell heights of rounding, a step it let the
        // agent climb, and the rise of the steepest walkable slope across the cells around a corner.
        const float slopeRise = 2.0f * cfg.cs * std::tan(cfg.walkableSlopeAngle / 180.0f * 3.14159265f);
        mBelow = 2.0f * cfg.ch + static_cast<float>(cfg.walkableClimb) * cfg.ch + slopeRise + 0.01f;

        const size_t binCount = static_cast<size_t>(mBinsX) * static_cast<size_t>(mBinsZ);
        if (mBins.size() < binCount)
            mBins.resize(binCount);
        for (size_t i = 0; i < binCount; ++i)
            mBins[i].clear();
        for (int t : triangles) {
            if (shared.mAreas[static_cast<size_t>(t)] == RC_NULL_AREA)
                continue;
            float minX = std::numeric_limits<float>::max();
            float maxX = std::numeric_limits<float>::lowest();
            float minZ = minX;
            float maxZ = maxX;
            for (int k = 0; k < 3; ++k) {
                const float* v = Vertex(t, k);
                minX = std::min(minX, v[0]);
                maxX = std::max(maxX, v[0]);
                minZ = std::min(minZ, v[2]);
                maxZ = std::max(maxZ, v[2]);
            }
            const int x0 = BinX(minX - mTolerance);
            const int x1 = BinX(maxX + mTolerance);
            const int z0 = BinZ(minZ - mTolerance);
            const int z1 = BinZ(maxZ + mTolerance);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    mBins[static_cast<size_t>(z * mBinsX + x)].push_back(t);
        }
    }

    /// Height of the walkable ground under (x, z) that Recast rounded up to y: the triangle that holds the
    /// point (or lies nearest to it, within the tolerance), the highest of them where surfaces overlap.
    /// None when no walkable triangle lies there.
    std::optional<float> HeightUnder(float x, float y, float z) const {
        std::optional<float> best;
        float bestGap = std::numeric_limits<float>::max();
        for (int t : mBins[static_cast<size_t>(BinZ(z) * mBinsX + BinX(x))]) {
            const float* a = Vertex(t, 0);
            const float* b = Vertex(t, 1);
            const float* c = Vertex(t, 2);
            const float det = (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
            if (std::abs(det) < 1e-12f)
                continue; // vertical: never walkable, and it has no height at a point
            const float u = ((x - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (z - a[2])) / det;
            const float v = ((b[0] - a[0]) * (z - a[2]) - (x - a[0]) * (b[2] - a[2])) / det;
            const float height = a[1] + u * (b[1] - a[1]) + v * (c[1] - a[1]);
            if (height > y + kAbove || height < y - mBelow)
                continue;
            float gap = 0.0f;
            if (u < 0.0f || v < 0.0f || u + v > 1.0f)
                gap = std::min({DistanceToSegment2D(x, z, a, b), DistanceToSegment2D(x, z, b, c),
                                DistanceToSegment2D(x, z, c, a)});
            if (gap > mTolerance)
                continue;
            if (gap < bestGap - kSameGap || (gap <= bestGap + kSameGap && height > *best)) {
                bestGap = std::min(gap, bestGap);
                best = height;
            }
        }
        return best;
    }

private:
    static constexpr float kBinSize = 2.0f; // metres
    static constexpr float kAbove = 0.01f;  // Recast never rounds down; this only absorbs float noise
    static constexpr float kSameGap = 1e-3f;

    const float* Vertex(int triangle, int corner) const {
        const int index = mShared.mIndices[static_cast<size_t>(triangle * 3 + corner)];
        return &mShared.mVertices[static_cast<size_t>(index) * 3];
    }
    int BinX(float x) const {
        return std::clamp(static_cast<int>(std::floor((x - mOriginX) / kBinSize)), 0, mBinsX - 1);
    }
    int BinZ(float z) const {
        return std::clamp(static_cast<int>(std::floor((z - mOriginZ) / kBinSize)), 0, mBinsZ - 1);
    }

    const BuildShared& mShared;
    std::vector<std::vector<int>>& mBins;
    float mOriginX = 0.0f;
    float mOriginZ = 0.0f;
    int mBinsX = 1;
    int mBinsZ = 1;
    float mTolerance = 0.0f;
    float mBelow = 0.0f;
};

/// Puts the polygon corners and detail vertices of a tile onto the ground. The corners are rewritten into
/// scratch.mCorners in a vertical unit of a hundredth of a cell height, which is returned: Recast's own unit,
/// a whole cell height, cannot hold ground heights.
float PutOnGround(const BuildShared& shared, const std::vector<int>& triangles, const rcConfig& cfg,
                  const rcPolyMesh& polys, rcPolyMeshDetail& detail, TileScratch& scratch) {
    const GroundSurface ground(shared, triangles, cfg, scratch.mBins);
    const float baseY = polys.bmin[1];
    // 16 bits must span the tile's whole height range; a tall tile gets a coarser unit.
    const float unit = std::max(cfg.ch / kHeightSteps, (polys.bmax[1] - polys.bmin[1]) / 65000.0f);

    const size_t cornerCount = static_cast<size_t>(polys.nverts);
    scratch.mCorners.assign(polys.verts, polys.verts + cornerCount * 3);
    scratch.mCornerHeights.resize(cornerCount);
    for (size_t i = 0; i < cornerCount; ++i) {
        const unsigned short* v = &polys.verts[i * 3];
        const float x = polys.bmin[0] + static_cast<float>(v[0]) * cfg.cs;
        const float z = polys.bmin[2] + static_cast<float>(v[2]) * cfg.cs;
        const float raw = baseY + static_cast<float>(v[1]) * cfg.ch;
        // A vertex off every walkable triangle (the raster reaches a little past thin slivers) keeps the
        // middle of Recast's rounding as the best guess.
        const float height = ground.HeightUnder(x, raw, z).value_or(raw - 0.5f * cfg.ch);
        const float steps = std::clamp(std::round((height - baseY) / unit), 0.0f, 65535.0f);
        scratch.mCorners[i * 3 + 1] = static_cast<unsigned short>(steps);
        scratch.mCornerHeights[i] = baseY + steps * unit;
    }

    for (int p = 0; p < polys.npolys; ++p) {
        const unsigned short* poly = &polys.polys[static_cast<size_t>(p) * static_cast<size_t>(polys.nvp) * 2];
        const unsigned int first = detail.meshes[p * 4 + 0];
        const unsigned int count = detail.meshes[p * 4 + 1];
        // Each detail sub-mesh starts with copies of its polygon's corners, in order.
        unsigned int corners = 0;
        while (corners < static_cast<unsigned int>(polys.nvp) && poly[corners] != RC_MESH_NULL_IDX)
            ++corners;
        for (unsigned int j = 0; j < count; ++j) {
            float* v = &detail.verts[static_cast<size_t>(first + j) * 3];
            if (j < corners)
                v[1] = scratch.mCornerHeights[poly[j]];
            else
                v[1] = ground.HeightUnder(v[0], v[1], v[2]).value_or(v[1] - 1.5f * cfg.ch);
        }
    }
    return unit;
}

/// Builds one tile's Detour data. Returns true with data null when the tile holds nothing walkable; false
/// with an error when a step fails.
bool BuildTile(const BuildShared& shared, int tileX, int tileZ, int maxPolysPerTile, BuildContext& ctx,
               TileScratch& scratch, unsigned char*& data, int& dataSize, int& polyCount, std::string& error) {
    data = nullptr;
    dataSize = 0;
    polyCount = 0;
    const std::vector<int>& triangles = shared.mTileTriangles[static_cast<size_t>(tileZ * shared.mTilesX + tileX)];
    if (triangles.empty())
        return true;

    rcConfig cfg = shared.mConfig;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = shared.mBoundsMin.x + static_cast<float>(tileX) * shared.mTileWorldSize - border;
    cfg.bmin[1] = shared.mBoundsMin.y;
    cfg.bmin[2] = shared.mBoundsMin.z + static_cast<float>(tileZ) * shared.mTileWorldSize - border;
    cfg.bmax[0] = shared.mBoundsMin.x + static_cast<float>(tileX + 1) * shared.mTileWorldSize + border;
    cfg.bmax[1] = shared.mBoundsMax.y;
    cfg.bmax[2] = shared.mBoundsMin.z + static_cast<float>(tileZ + 1) * shared.mTileWorldSize + border;

    scratch.mIndices.clear();
    scratch.mAreas.clear();
    for (int t : triangles) {
        for (int k = 0; k < 3; ++k)
            scratch.mIndices.push_back(shared.mIndices[static_cast<size_t>(t * 3 + k)]);
        scratch.mAreas.push_back(shared.mAreas[static_cast<size_t>(t)]);
    }
    const int vertexCount = static_cast<int>(shared.mVertices.size() / 3);
    const int triangleCount = static_cast<int>(triangles.size());

    const auto fail = [&](const char* step) {
        error = std::string(step) + " failed";
        if (!ctx.mLastError.empty())
            error += ": " + ctx.mLastError;
        return false;
    };

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    if (!rcRasterizeTriangles(&ctx, shared.mVertices.data(), vertexCount, scratch.mIndices.data(),
                              scratch.mAreas.data(), triangleCount, *solid, cfg.walkableClimb))
        return fail("rasterising");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactHeightfieldDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return fail("compact heightfield");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
        return fail("erosion");
    // Watershed regions: the slowest partition but the one with the fewest long thin polygons, which
    // keeps paths and wall distances faithful in wide open squares.
    if (!rcBuildDistanceField(&ctx, *compact))
        return fail("distance field");
    if (!rcBuildRegions(&ctx, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");

    std::unique_ptr<rcContourSet, ContourSetDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours");
    if (contours->nconts == 0)
        return true;

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return fail("polygon mesh");
    std::unique_ptr<rcPolyMeshDetail, PolyMeshDetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("detail mesh");
    if (polys->npolys == 0)
        return true;
    if (polys->npolys > maxPolysPerTile) {
        error = "tile holds " + std::to_string(polys->npolys) + " polygons, more than the " +
                std::to_string(maxPolysPerTile) + " the tile grid leaves room for; use a smaller tile size";
        return false;
    }
    // The default query filter only admits polygons with a flag set, so every walkable polygon gets one.
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] != RC_NULL_AREA ? kWalkFlag : 0;

    const float heightUnit = PutOnGround(shared, triangles, cfg, *polys, *detail, scratch);

    dtNavMeshCreateParams params{};
    params.verts = scratch.mCorners.data();
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.tileX = tileX;
    params.tileY = tileZ;
    params.tileLayer = 0;
    std::copy(polys->bmin, polys->bmin + 3, params.bmin);
    std::copy(polys->bmax, polys->bmax + 3, params.bmax);
    params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    params.cs = cfg.cs;
    params.ch = heightUnit; // only scales the corner heights
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "tile data failed (" + std::to_string(polys->nverts) + " vertices)";
        return false;
    }
    polyCount = polys->npolys;
    return true;
}

NavMeshBuildResult Failure(std::string error) { return {nullptr, "navigation mesh build: " + std::move(error)}; }

} // namespace

void NavMesh::DetourDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

NavMesh::~NavMesh() = default;

NavMeshBuildResult NavMesh::Build(const NavMeshBuildInput& input, const ProgressFn& progress, std::stop_token stop) {
    if (std::string error = ValidateSettings(input.mSettings); !error.empty())
        return Failure(std::move(error));
    if (std::string error = ValidateGeometry(input); !error.empty())
        return Failure(std::move(error));

    try {
        std::shared_ptr<NavMesh> mesh(new NavMesh);
        mesh->mSettings = input.mSettings;
        mesh->mDetour.reset(dtAllocNavMesh());
        if (!mesh->mDetour)
            return Failure("out of memory");

        BuildShared shared;
        if (input.GetTriangleCount() > 0) {
            PrepareShared(input, shared);
        } else {
            shared.mTilesX = 1;
            shared.mTilesZ = 1;
            shared.mTileWorldSize = static_cast<float>(input.mSettings.mTileSize) * input.mSettings.mCellSize;
        }
        mesh->mBoundsMin = shared.mBoundsMin;
        mesh->mBoundsMax = shared.mBoundsMax;

        // Checked before any per-tile storage exists: a far too fine grid would otherwise exhaust memory.
        const int64_t tileCount = int64_t{shared.mTilesX} * int64_t{shared.mTilesZ};
        const int tileBits = tileCount > (int64_t{1} << 30) ? 31 : BitsFor(static_cast<unsigned int>(tileCount));
        const int polyBits = std::min(kMaxPolyBits, kPolyRefBits - kMinSaltBits - tileBits);
        if (polyBits < 1)
            return Failure("the mesh needs " + std::to_string(tileCount) +
                           " tiles, too many to address; use a larger tile or cell size");
        BucketTriangles(shared);

        dtNavMeshParams params{};
        params.orig[0] = shared.mBoundsMin.x;
        params.orig[1] = shared.mBoundsMin.y;
        params.orig[2] = shared.mBoundsMin.z;
        params.tileWidth = shared.mTileWorldSize;
        params.tileHeight = shared.mTileWorldSize;
        params.maxTiles = static_cast<int>(tileCount);
        params.maxPolys = 1 << polyBits;
        if (dtStatusFailed(mesh->mDetour->init(&params)))
            return Failure("could not set up a grid of " + std::to_string(params.maxTiles) + " tiles");

        BuildContext ctx;
        TileScratch scratch;
        int done = 0;
        for (int z = 0; z < shared.mTilesZ; ++z) {
            for (int x = 0; x < shared.mTilesX; ++x) {
                if (stop.stop_requested())
                    return Failure("cancelled");
                unsigned char* data = nullptr;
                int dataSize = 0;
                int polyCount = 0;
                std::string error;
                if (!BuildTile(shared, x, z, params.maxPolys, ctx, scratch, data, dataSize, polyCount, error))
                    return Failure("tile (" + std::to_string(x) + ", " + std::to_string(z) + "): " + error);
                if (data) {
                    // The mesh owns the data from here on (DT_TILE_FREE_DATA) unless adding fails.
                    if (dtStatusFailed(mesh->mDetour->addTile(data, dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
                        dtFree(data);
                        return Failure("tile (" + std::to_string(x) + ", " + std::to_string(z) +
                                       ") could not be added");
                    }
                    ++mesh->mTileCount;
                    mesh->mPolygonCount += polyCount;
                }
                ++done;
                if (progress)
                    progress(static_cast<float>(done) / static_cast<float>(params.maxTiles));
            }
        }
        return {std::move(mesh), {}};
    } catch (const std::bad_alloc&) {
        // A worker thread has nobody to hand an exception to; running out of memory is a failed build.
        return Failure("out of memory");
    }
}

} // namespace hc
