/*
 * Turns mesh data into GL buffers and draws it with instancing. The constructor cleans the index
 * list, uploads the vertex attributes and records their layout in a vertex array object. The
 * per-instance attributes are only enabled there; DrawInstanced points them at the caller's buffer
 * for each batch. Construction, drawing and destruction all need the GL context to be current.
 */
#include "engine/render/GpuMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

namespace {
void Upload(GLuint buffer, GLenum target, const void* data, size_t bytes) {
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
}

// Flat normals for meshes that came without them are derived in the fragment shader, so only
// given normals are uploaded.
bool ValidAttribute(size_t count, size_t vertices) { return count != 0 && count == vertices; }

// The mesh's texture coordinates, or the planar mapping from local (x, z) when it has none.
std::vector<Vec2> TextureCoordinates(const MeshData& data) {
  // Coordinates count only when there is one per vertex; a partial list is ignored as a whole,
  // since the GPU would read past its end.
  if (ValidAttribute(data.uvs.size(), data.positions.size())) return data.uvs;
  std::vector<Vec2> uvs;
  uvs.reserve(data.positions.size());
  for (const Vec3& p : data.positions) uvs.emplace_back(p.x, p.z);
  return uvs;
}
}  // namespace

GpuMesh::GpuMesh(const MeshData& data, bool doubleSided) : doubleSided_(doubleSided) {
  size_t vertices = data.positions.size();
  std::vector<uint32_t> indices = data.indices;
  if (indices.empty()) {
    // Without indices, successive vertices form triangles: 7 vertices give (0, 1, 2) and (3, 4,
    // 5), and vertex 6 is left out.
    for (uint32_t i = 0; i + 2 < vertices; i += 3) indices.insert(indices.end(), {i, i + 1, i + 2});
  }
  // An index past the last vertex would make the GPU fetch outside the vertex buffers.
  std::erase_if(indices, [&](uint32_t i) { return i >= vertices; });
  // Rounds down to whole triangles, so 8 indices become 6.
  indices.resize(indices.size() / 3 * 3);
  indexCount_ = static_cast<GLsizei>(indices.size());

  glGenVertexArrays(1, &vao_);
  glGenBuffers(5, buffers_);
  glBindVertexArray(vao_);
  Upload(buffers_[0], GL_ARRAY_BUFFER, data.positions.data(), vertices * sizeof(Vec3));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  if (ValidAttribute(data.colors.size(), vertices)) {
    Upload(buffers_[1], GL_ARRAY_BUFFER, data.colors.data(), vertices * sizeof(Color));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
  } else {
    glVertexAttrib4f(kColor, 1, 1, 1, 1);
  }
  hasNormals_ = ValidAttribute(data.normals.size(), vertices);
  if (hasNormals_) {
    Upload(buffers_[2], GL_ARRAY_BUFFER, data.normals.data(), vertices * sizeof(Vec3));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  }
  std::vector<Vec2> uvs = TextureCoordinates(data);
  Upload(buffers_[3], GL_ARRAY_BUFFER, uvs.data(), uvs.size() * sizeof(Vec2));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
  // The element buffer binding is part of the vertex array's state, so this upload has to happen
  // while the vertex array is bound; the draw call then finds the indices by itself.
  Upload(buffers_[4], GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(uint32_t));
  // A matrix attribute takes four consecutive locations, one per column. Divisor 1 advances these
  // attributes once per instance instead of once per vertex.
  for (GLuint i : {kModel, kModel + 1, kModel + 2, kModel + 3, kInstanceColor, kEmissive, kTextureScale}) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(5, buffers_);
  glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::DrawInstanced(GLuint instanceBuffer, size_t offset, GLsizei count) const {
  if (count <= 0 || indexCount_ == 0) return;
  glBindVertexArray(vao_);
  // The constant colour is not part of the VAO state; set it again for meshes without colours.
  glVertexAttrib4f(kColor, 1, 1, 1, 1);
  // Each glVertexAttribPointer call below captures the buffer bound here, so this must come first.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const GLsizei stride = sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i) {
    // An instance takes 26 floats, or 104 bytes. For a batch starting at offset 104, column 2 of
    // the first matrix is read from 104 + 2 * 16 = 136.
    glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + i * 4 * sizeof(float)));
  }
  glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset + offsetof(InstanceData, color)));
  glVertexAttribPointer(kEmissive, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset + offsetof(InstanceData, emissiveShine)));
  glVertexAttribPointer(kTextureScale, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset + offsetof(InstanceData, textureScale)));
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
  glBindVertexArray(0);
}

}  // namespace engine
