#pragma once
// Uploads each distinct mesh once. Procedural shapes are built in a unit frame and scaled per
// instance, so every box is one mesh whatever its size; capsules and tori also depend on their
// proportions, custom meshes on their data.

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/MeshGeometry.h"

namespace engine {

struct MeshKey {
  MeshShape shape = MeshShape::Box;
  int segments = 0;
  int proportion = 0;  // capsule height / diameter or torus tube / diameter, in hundredths
  const MeshData* custom = nullptr;
  auto Tie() const { return std::tie(shape, segments, proportion, custom); }
  bool operator<(const MeshKey& o) const { return Tie() < o.Tie(); }
};

// Where a renderer's mesh sits: the uploaded mesh and the scale that takes the unit mesh to
// the renderer's size.
struct MeshChoice {
  MeshKey key;
  Vec3 scale{1, 1, 1};
};

// Picks the mesh and scale for a renderer's shape and size (no GPU work).
MeshChoice ChooseMesh(const MeshRenderer& renderer);
// Builds the unit mesh for a key (custom keys return a copy of the data).
MeshData BuildMesh(const MeshKey& key);

class MeshLibrary {
 public:
  struct Entry {
    std::unique_ptr<GpuMesh> mesh;
    geometry::Bounds bounds;
    std::shared_ptr<const MeshData> keepAlive;  // custom data, so its address is not reused
    int lastUsedFrame = 0;
    int index = 0;  // dense id for batching
  };

  // The entry for the renderer's mesh, uploading it on first use.
  Entry& Get(const MeshKey& key, const std::shared_ptr<const MeshData>& custom, int frame);
  // Forgets custom meshes unused for a while (their objects are gone).
  void Collect(int frame);
  size_t Size() const { return entries_.size(); }

 private:
  std::map<MeshKey, Entry> entries_;
  int nextIndex_ = 0;
};

}  // namespace engine
