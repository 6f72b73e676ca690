#pragma once

#include "engine/physics/collider.h"

#include <cstdint>
#include <vector>

class btTriangleIndexVertexArray;

namespace hc {

/// A static triangle mesh collider (roads, buildings, terrain). It cannot move with a dynamic body: under one
/// it is left out of the world with an error line. Rays hit both faces of a triangle.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// Sets the triangles: vertices in the object's space and three indices per triangle. The data is checked
    /// when the shape is built: an index out of range, a count that is not a multiple of three or a non-finite
    /// vertex leaves the collider out of the world with one error line.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    /// The vertices as given.
    const std::vector<Vec3>& GetVertices() const { return mVertices; }
    /// The triangle indices as given.
    const std::vector<uint32_t>& GetIndices() const { return mIndices; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale) override;
    float GetVolume(const Vec3& scale) const override;
    bool IsStaticOnly() const override { return true; }

private:
    std::vector<Vec3> mVertices;
    std::vector<uint32_t> mIndices;
    // Bullet's mesh shape reads these in place, so they live as long as the shape built from them.
    std::vector<float> mScaledVertices;
    std::vector<int> mTriangleIndices;
    std::unique_ptr<btTriangleIndexVertexArray> mMeshInterface;
};

} // namespace hc
