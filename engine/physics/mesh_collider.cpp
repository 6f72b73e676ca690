#include "engine/physics/mesh_collider.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_convert.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <string>

namespace hc {

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    mVertices = std::move(vertices);
    mIndices = std::move(indices);
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vec3& scale) {
    auto refuse = [this](const std::string& why) {
        Log::Error("MeshCollider on '" + GetObject().GetName() + "': " + why + "; left out of the world", &GetObject());
        return nullptr;
    };
    if (mIndices.empty())
        return refuse("no triangles");
    if (mIndices.size() % 3 != 0)
        return refuse(std::to_string(mIndices.size()) + " indices are not whole triangles");
    for (uint32_t index : mIndices)
        if (index >= mVertices.size())
            return refuse("index " + std::to_string(index) + " out of range (" + std::to_string(mVertices.size()) +
                          " vertices)");
    for (const Vec3& vertex : mVertices)
        if (!bullet::IsFinite(vertex))
            return refuse("non-finite vertex");

    // Bullet reads the arrays in place: they are rebuilt here and live as long as the shape.
    mScaledVertices.clear();
    mScaledVertices.reserve(mVertices.size() * 3);
    for (const Vec3& vertex : mVertices) {
        const Vec3 scaled = vertex * scale;
        mScaledVertices.insert(mScaledVertices.end(), {scaled.x, scaled.y, scaled.z});
    }
    mTriangleIndices.assign(mIndices.begin(), mIndices.end());
    mMeshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mTriangleIndices.size() / 3), mTriangleIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mVertices.size()), mScaledVertices.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(mMeshInterface.get(), true);
}

float MeshCollider::GetVolume(const Vec3& scale) const {
    (void)scale;
    return 0.0f; // only static, never weighed
}

} // namespace hc
