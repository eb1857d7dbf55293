#pragma once
// A mesh uploaded to the GPU once, drawn with per-instance data from a shared instance buffer.

#include "engine/graphics/MeshRenderer.h"
#include "engine/render/Gl.h"

namespace engine {

// Per-instance vertex data: the model matrix (column-major), base colour, emissive colour
// with shininess in w (a negative shininess marks an unlit material), and the texture's scale.
struct InstanceData {
  float model[16];
  float color[4];
  float emissiveShine[4];
  float textureScale[2];
};

class GpuMesh {
 public:
  static constexpr GLuint kPosition = 0, kColor = 1, kNormal = 2, kModel = 3, kInstanceColor = 7,
                          kEmissive = 8, kUv = 9, kTextureScale = 10;

  // A double-sided mesh is drawn with both faces of each triangle (data of unknown winding).
  GpuMesh(const MeshData& data, bool doubleSided);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  bool HasNormals() const { return hasNormals_; }
  bool DoubleSided() const { return doubleSided_; }
  GLsizei IndexCount() const { return indexCount_; }
  // Draws `count` instances whose data starts at byte `offset` in `instanceBuffer`.
  void DrawInstanced(GLuint instanceBuffer, size_t offset, GLsizei count) const;

 private:
  GLuint vao_ = 0;
  GLuint buffers_[5] = {};  // positions, colours, normals, texture coordinates, indices
  GLsizei indexCount_ = 0;
  bool hasNormals_ = false;
  bool doubleSided_ = false;
};

}  // namespace engine
