#pragma once
// Draws the scene's mesh renderers: gathered each frame, culled against the view, grouped by
// mesh and texture into instanced draws, lit by the sun with a shadow map, then the sky and
// debug lines.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Frustum.h"
#include "engine/render/LinePass.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SkyPass.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

class Engine;

// Projection for the world's axes: x to the right on screen, y up, z into the screen.
glm::mat4 ViewMatrix(const RenderCamera& camera);
glm::mat4 ProjectionMatrix(const RenderCamera& camera, float aspect);

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string& error);
  // Draws into the bound framebuffer of `width` x `height` pixels.
  void Render(const Engine& engine, const RenderCamera& camera, int width, int height, bool devView,
              RenderStats& stats);
  const SceneLighting& Lighting() const { return lighting_; }
  // Before Init: the side of the shadow map in texels.
  void SetShadowMapSize(int size) { lighting_.shadowMapSize = size; }

 private:
  struct Item {
    MeshLibrary::Entry* entry;
    const TextureLibrary::Entry* texture;
    InstanceData data;
    glm::vec3 centre;
    float radius;
    bool castShadow;
    bool transparent;
  };
  struct Batch {
    const GpuMesh* mesh;
    GLuint texture;
    size_t offset;
    GLsizei count;
  };

  void Gather(const Engine& engine);
  void AddItems(const SceneObject& object);
  // Appends the visible items (opaque or transparent) to the instance array as batches; shadow
  // casters are grouped by mesh alone, the colour passes by mesh and texture.
  std::vector<Batch> BuildBatches(const Frustum& frustum, bool shadowCasters, bool transparent,
                                  const glm::vec3& eye, RenderStats* stats);
  void DrawBatches(ShaderProgram& program, const std::vector<Batch>& batches, RenderStats& stats);
  void SetMeshUniforms(const glm::mat4& viewProjection, const RenderCamera& camera);

  SceneLighting lighting_;
  ShaderProgram meshProgram_;
  ShaderProgram depthProgram_;
  ShadowMap shadowMap_;
  SkyPass sky_;
  LinePass lines_;
  MeshLibrary meshes_;
  TextureLibrary textures_;
  GLuint instanceBuffer_ = 0;
  std::vector<Item> items_;
  std::vector<InstanceData> instances_;
  std::vector<size_t> order_;
  int frame_ = 0;
};

}  // namespace engine
