#include "engine/render/MeshGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::geometry {

namespace {

constexpr float kPi = 3.14159265358979323846f;

uint32_t Add(MeshData& m, Vec3 p) {
  m.positions.push_back(p);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Appends the triangle wound so its face normal points along `outward`.
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
  const Vec3& pa = m.positions[a];
  Vec3 n = Vec3::Cross(m.positions[b] - pa, m.positions[c] - pa);
  if (Vec3::Dot(n, outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

Vec3 Centroid(const MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  return (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f;
}

// Quad a b c d (in ring order), split in two, facing away from `centre`.
void Quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 centre) {
  Tri(m, a, b, c, Centroid(m, a, b, c) - centre);
  Tri(m, a, c, d, Centroid(m, a, c, d) - centre);
}

int ClampSegments(int segments) { return std::clamp(segments, 3, 64); }

// A ring of `n` points of radius r at height y around the y axis.
uint32_t Ring(MeshData& m, int n, float r, float y) {
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    Add(m, {r * std::cos(a), y, r * std::sin(a)});
  }
  return first;
}

void Cap(MeshData& m, uint32_t ring, int n, float y, float facing) {
  uint32_t centre = Add(m, {0, y, 0});
  for (int i = 0; i < n; ++i) {
    uint32_t a = ring + static_cast<uint32_t>(i), b = ring + static_cast<uint32_t>((i + 1) % n);
    Tri(m, centre, a, b, {0, facing, 0});
  }
}

// Side band between two rings, facing away from the axis at the band's mid height.
void Band(MeshData& m, uint32_t lower, uint32_t upper, int n, float axisY) {
  for (int i = 0; i < n; ++i) {
    uint32_t j = static_cast<uint32_t>(i), k = static_cast<uint32_t>((i + 1) % n);
    Quad(m, lower + j, lower + k, upper + k, upper + j, {0, axisY, 0});
  }
}

// Latitude rings of a sphere of radius r whose upper half is raised by `lift` and lower half
// lowered by it (a capsule when lift > 0).
MeshData RoundShape(int segments, float r, float lift) {
  MeshData m;
  int n = ClampSegments(segments);
  int stacks = std::max(2, n / 2);
  if (stacks % 2) ++stacks;  // an equator ring, so a capsule splits there
  uint32_t top = Add(m, {0, r + lift, 0});
  uint32_t bottom = Add(m, {0, -r - lift, 0});
  std::vector<uint32_t> rings;
  std::vector<float> centres;
  for (int s = 1; s < stacks; ++s) {
    float phi = kPi * static_cast<float>(s) / static_cast<float>(stacks);
    float y = r * std::cos(phi);
    float shift = s < stacks / 2 ? lift : (s > stacks / 2 ? -lift : 0.0f);
    if (s == stacks / 2 && lift > 0) {
      rings.push_back(Ring(m, n, r * std::sin(phi), lift));
      centres.push_back(lift);
      shift = -lift;
    }
    rings.push_back(Ring(m, n, r * std::sin(phi), y + shift));
    centres.push_back(shift);
  }
  for (int i = 0; i < n; ++i) {
    uint32_t j = static_cast<uint32_t>(i), k = static_cast<uint32_t>((i + 1) % n);
    Tri(m, top, rings.front() + j, rings.front() + k, m.positions[rings.front() + j] - Vec3{0, lift, 0});
    Tri(m, bottom, rings.back() + j, rings.back() + k, m.positions[rings.back() + j] - Vec3{0, -lift, 0});
  }
  for (size_t s = 0; s + 1 < rings.size(); ++s) {
    float centreY = (centres[s] + centres[s + 1]) * 0.5f;
    Band(m, rings[s], rings[s + 1], n, centreY);
  }
  return m;
}

}  // namespace

MeshData Box() {
  MeshData m;
  for (int i = 0; i < 8; ++i) {
    Add(m, {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  }
  const uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : faces) Quad(m, f[0], f[1], f[2], f[3], {});
  return m;
}

MeshData Cylinder(int segments) {
  MeshData m;
  int n = ClampSegments(segments);
  uint32_t lower = Ring(m, n, 0.5f, -0.5f);
  uint32_t upper = Ring(m, n, 0.5f, 0.5f);
  Band(m, lower, upper, n, 0.0f);
  Cap(m, lower, n, -0.5f, -1.0f);
  Cap(m, upper, n, 0.5f, 1.0f);
  return m;
}

MeshData Cone(int segments) {
  MeshData m;
  int n = ClampSegments(segments);
  uint32_t base = Ring(m, n, 0.5f, -0.5f);
  uint32_t apex = Add(m, {0, 0.5f, 0});
  for (int i = 0; i < n; ++i) {
    uint32_t a = base + static_cast<uint32_t>(i), b = base + static_cast<uint32_t>((i + 1) % n);
    Tri(m, apex, a, b, Centroid(m, apex, a, b) - Vec3{0, -0.25f, 0});
  }
  Cap(m, base, n, -0.5f, -1.0f);
  return m;
}

MeshData Sphere(int segments) { return RoundShape(segments, 0.5f, 0.0f); }

MeshData Capsule(int segments, float height) {
  return RoundShape(segments, 0.5f, std::max(0.0f, height * 0.5f - 0.5f));
}

MeshData Plane() {
  MeshData m;
  uint32_t a = Add(m, {-0.5f, 0, -0.5f}), b = Add(m, {0.5f, 0, -0.5f});
  uint32_t c = Add(m, {0.5f, 0, 0.5f}), d = Add(m, {-0.5f, 0, 0.5f});
  Tri(m, a, b, c, {0, 1, 0});
  Tri(m, a, c, d, {0, 1, 0});
  return m;
}

MeshData Torus(int segments, float tube) {
  MeshData m;
  int n = ClampSegments(segments);
  int sides = std::max(3, n / 2);
  float minor = std::clamp(tube, 0.01f, 1.0f) * 0.5f;
  float major = std::max(0.5f - minor, 0.0f);
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    for (int j = 0; j < sides; ++j) {
      float b = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(sides);
      float r = major + minor * std::cos(b);
      Add(m, {r * std::cos(a), minor * std::sin(b), r * std::sin(a)});
    }
  }
  auto at = [&](int i, int j) { return static_cast<uint32_t>((i % n) * sides + (j % sides)); };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < sides; ++j) {
      float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      Vec3 tubeCentre{major * std::cos(a), 0, major * std::sin(a)};
      Quad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), tubeCentre);
    }
  }
  return m;
}

Bounds ComputeBounds(const MeshData& mesh) {
  if (mesh.positions.empty()) return {};
  Bounds b{mesh.positions.front(), mesh.positions.front()};
  for (const Vec3& p : mesh.positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

}  // namespace engine::geometry
