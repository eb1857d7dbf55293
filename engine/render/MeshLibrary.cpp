/*
 * Maps a renderer's shape and size to a shared GPU mesh. ChooseMesh reduces the renderer to a key
 * plus a scale, and Get looks the key up, building and uploading the mesh on a miss. Each Get
 * stamps the entry with the frame number, which Collect later uses to drop stale custom meshes,
 * while procedural ones stay.
 */
#include "engine/render/MeshLibrary.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kCollectAfterFrames = 600;

// Whole hundredths give the key an exact ordering and let nearly equal proportions share a mesh.
int Hundredths(float value) { return static_cast<int>(std::lround(value * 100.0f)); }
}  // namespace

MeshChoice ChooseMesh(const MeshRenderer& r) {
  MeshChoice c;
  c.key.shape = r.shape;
  c.scale = r.size;
  switch (r.shape) {
    // Segments stay 0 here, so differing segment counts don't split these shapes into several
    // meshes.
    case MeshShape::Box:
    case MeshShape::Plane:
      break;
    case MeshShape::Cylinder:
    case MeshShape::Cone:
    case MeshShape::Sphere:
      c.key.segments = std::clamp(r.segments, 3, 64);
      break;
    case MeshShape::Capsule: {
      // Round ends stay round: the mesh carries the proportion, the scale is the diameter.
      float diameter = std::max({r.size.x, r.size.z, 1e-4f});
      // Size (2, 5, 2) gives diameter 2 and height 2.5, so the key holds 250 and the scale is 2 on
      // each axis, which restores the height of 5. A height below the diameter is raised to it.
      float height = std::max(r.size.y / diameter, 1.0f);
      c.key.segments = std::clamp(r.segments, 3, 64);
      c.key.proportion = Hundredths(height);
      c.scale = {r.size.x, diameter, r.size.z};
      break;
    }
    case MeshShape::Torus: {
      float diameter = std::max({r.size.x, r.size.z, 1e-4f});
      c.key.segments = std::clamp(r.segments, 3, 64);
      // Size (2, 0.5, 2) gives 0.25, stored as 25. The lower bound of 1 keeps a flat torus from
      // losing its tube.
      c.key.proportion = std::clamp(Hundredths(r.size.y / diameter), 1, 100);
      c.scale = {r.size.x, diameter, r.size.z};
      break;
    }
    case MeshShape::Custom:
      // Custom meshes are told apart by address, not content: equal data in two objects is
      // uploaded twice.
      c.key.custom = r.custom.get();
      c.scale = {1, 1, 1};  // custom vertices are already in the object's local units
      break;
  }
  return c;
}

MeshData BuildMesh(const MeshKey& key) {
  float proportion = static_cast<float>(key.proportion) / 100.0f;
  switch (key.shape) {
    case MeshShape::Box:
      return geometry::Box();
    case MeshShape::Cylinder:
      return geometry::Cylinder(key.segments);
    case MeshShape::Sphere:
      return geometry::Sphere(key.segments);
    case MeshShape::Capsule:
      return geometry::Capsule(key.segments, proportion);
    case MeshShape::Plane:
      return geometry::Plane();
    case MeshShape::Torus:
      return geometry::Torus(key.segments, proportion);
    case MeshShape::Cone:
      return geometry::Cone(key.segments);
    case MeshShape::Custom:
      return key.custom ? *key.custom : MeshData{};
  }
  return {};
}

MeshLibrary::Entry& MeshLibrary::Get(const MeshKey& key, const std::shared_ptr<const MeshData>& custom,
                                     int frame) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    MeshData data = BuildMesh(key);
    Entry entry;
    entry.bounds = geometry::ComputeBounds(data);
    // Procedural shapes are wound outwards and drawn one-sided; custom data may be wound
    // either way, so both of its faces are drawn.
    entry.mesh = std::make_unique<GpuMesh>(data, key.shape == MeshShape::Custom);
    if (key.shape == MeshShape::Custom) entry.keepAlive = custom;
    // Indices are not reused after a collection, so they stay unique but can have gaps.
    entry.index = nextIndex_++;
    it = entries_.emplace(key, std::move(entry)).first;
  }
  it->second.lastUsedFrame = frame;
  return it->second;
}

void MeshLibrary::Collect(int frame) {
  // A custom mesh last used in frame 100 survives through frame 700 and is dropped at 701. Erasing
  // frees its GPU buffers and invalidates references that Get returned for it.
  std::erase_if(entries_, [&](const auto& kv) {
    return kv.first.shape == MeshShape::Custom && frame - kv.second.lastUsedFrame > kCollectAfterFrames;
  });
}

}  // namespace engine
