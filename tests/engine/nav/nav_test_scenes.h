#pragma once

#include "engine/core/engine_fixture.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace hc::test {

/// Settings of the small test scenes: 8 m tiles, so even a 30 m floor spans several tiles and queries
/// cross tile seams.
inline NavMeshBuildSettings SmallTileSettings() {
    NavMeshBuildSettings settings;
    settings.mTileSize = 32;
    return settings;
}

/// A walkable floor of size (x, z) centred at centre.
inline void AddFloor(NavMeshBuildInput& input, const Vec3& centre, const Vec2& size) {
    input.AddQuad(glm::translate(glm::mat4(1.0f), centre), size);
}

/// A box that cuts the mesh, its base centred at base.
inline void AddBlock(NavMeshBuildInput& input, const Vec3& base, const Vec3& size) {
    input.AddBox(glm::translate(glm::mat4(1.0f), base + Vec3(0.0f, size.y * 0.5f, 0.0f)), size, kNavAreaNotWalkable);
}

/// Builds a mesh, failing the test with the build's reason when there is none.
inline std::shared_ptr<const NavMesh> BuildOrFail(const NavMeshBuildInput& input) {
    NavMeshBuildResult result = NavMesh::Build(input);
    EXPECT_TRUE(result) << result.mError;
    return result.mMesh;
}

/// An engine with the navigation service.
class NavFixture : public EngineFixture {
protected:
    NavFixture() : mNav(mEngine->AddService<Navigation>()) {}

    /// Builds input and makes it the active mesh.
    void Use(const NavMeshBuildInput& input) { mNav.SetNavMesh(BuildOrFail(input)); }

    /// Ticks until a background operation is done (or a generous wall-clock limit passes).
    void TickUntilDone(const AsyncOperation& operation) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!operation.IsDone() && std::chrono::steady_clock::now() < limit) {
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(operation.IsDone());
    }

    Navigation& mNav;
};

} // namespace hc::test
