#pragma once

#include "engine/render/lit_shader.h"
#include "engine/render/shape_meshes.h"

namespace hc {

class Engine;

/// Draws every enabled renderer of the loaded scenes through the main camera.
class SceneRenderer {
public:
    /// Creates the GPU resources (needs a current OpenGL context).
    SceneRenderer() = default;

    /// Clears to the fog colour and draws the scene into a viewport of the given pixel size.
    void Draw(Engine& engine, int width, int height);
    /// Lighting used for the next frames.
    SceneLighting& GetLighting() { return mLighting; }

private:
    ShapeMeshes mMeshes;
    LitShader mShader;
    SceneLighting mLighting;
};

} // namespace hc
