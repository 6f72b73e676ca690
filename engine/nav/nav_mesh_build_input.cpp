#include "engine/nav/nav_mesh_build_input.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace hc {

namespace {

Vec3 ToWorld(const glm::mat4& toWorld, const Vec3& local) { return Vec3(toWorld * glm::vec4(local, 1.0f)); }

/// A mirroring transform (an odd number of negative scales) turns clockwise corners anticlockwise, which
/// would flip every face of the shape upside down.
bool IsMirrored(const glm::mat4& toWorld) { return glm::determinant(glm::mat3(toWorld)) < 0.0f; }

/// Adds the rectangle centre ± u ± v as two triangles whose up side is cross(v, u).
void AddFace(NavMeshBuildInput& input, const glm::mat4& toWorld, bool mirrored, const Vec3& centre, const Vec3& u,
             const Vec3& v, uint8_t area) {
    Vec3 a = ToWorld(toWorld, centre - u - v);
    Vec3 b = ToWorld(toWorld, centre - u + v);
    Vec3 c = ToWorld(toWorld, centre + u + v);
    Vec3 d = ToWorld(toWorld, centre + u - v);
    if (mirrored)
        std::swap(b, d);
    input.AddTriangle(a, b, c, area);
    input.AddTriangle(a, c, d, area);
}

} // namespace

void NavMeshBuildInput::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint8_t area) {
    // Triangles appended straight into mIndices before the first call carry no area yet: they are walkable,
    // as they would have been with mAreas left empty.
    if (mAreas.size() < GetTriangleCount())
        mAreas.resize(GetTriangleCount(), kNavAreaWalkable);
    const auto first = static_cast<uint32_t>(mVertices.size());
    mVertices.push_back(a);
    mVertices.push_back(b);
    mVertices.push_back(c);
    mIndices.push_back(first);
    mIndices.push_back(first + 1);
    mIndices.push_back(first + 2);
    mAreas.push_back(area);
}

void NavMeshBuildInput::AddQuad(const glm::mat4& toWorld, const Vec2& size, uint8_t area) {
    const Vec3 u(size.x * 0.5f, 0.0f, 0.0f);
    const Vec3 v(0.0f, 0.0f, size.y * 0.5f);
    AddFace(*this, toWorld, IsMirrored(toWorld), Vec3(0.0f), u, v, area);
}

void NavMeshBuildInput::AddBox(const glm::mat4& toWorld, const Vec3& size, uint8_t area) {
    const Vec3 h = size * 0.5f;
    const Vec3 x(h.x, 0.0f, 0.0f);
    const Vec3 y(0.0f, h.y, 0.0f);
    const Vec3 z(0.0f, 0.0f, h.z);
    const bool mirrored = IsMirrored(toWorld);
    // Each face passes (u, v) so that cross(v, u) is its outward normal.
    AddFace(*this, toWorld, mirrored, y, x, z, area);  // top
    AddFace(*this, toWorld, mirrored, -y, z, x, area); // bottom
    AddFace(*this, toWorld, mirrored, x, z, y, area);  // right
    AddFace(*this, toWorld, mirrored, -x, y, z, area); // left
    AddFace(*this, toWorld, mirrored, z, y, x, area);  // front
    AddFace(*this, toWorld, mirrored, -z, x, y, area); // back
}

} // namespace hc
