#include "engine/render/MeshGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::geometry {

namespace {

constexpr float kPi = 3.14159265358979323846f;

uint32_t Add(MeshData& m, Vec3 p, Vec2 uv) {
  m.positions.push_back(p);
  m.uvs.push_back(uv);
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

// Angle of step i of n around a ring; the last step lands exactly on the first, so a seam's
// two columns of vertices share their positions.
float RingAngle(int i, int n) { return 2.0f * kPi * static_cast<float>(i % n) / static_cast<float>(n); }

// A point of a surface of revolution's profile: distance from the y axis, height, and the
// texture's v there. Radius 0 is a pole.
struct ProfilePoint {
  float radius;
  float y;
  float v = 0;
};

// Gives each profile point (bottom to top) a v in 0..1 by the distance along the profile, so
// the texture is not squeezed where the rings bunch up.
void SpreadV(std::vector<ProfilePoint>& profile) {
  float length = 0;
  std::vector<float> along{0};
  for (size_t i = 1; i < profile.size(); ++i) {
    length += std::hypot(profile[i].radius - profile[i - 1].radius, profile[i].y - profile[i - 1].y);
    along.push_back(length);
  }
  for (size_t i = 0; i < profile.size(); ++i) profile[i].v = length > 0 ? along[i] / length : 0.0f;
}

// The surface swept by the profile (bottom to top) around the y axis in n segments. Each ring
// has n + 1 vertices so u runs 0..1 once around; a pole has one vertex per segment, at the
// middle of its u range.
void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int n) {
  std::vector<uint32_t> rows;
  for (const ProfilePoint& p : profile) {
    rows.push_back(static_cast<uint32_t>(m.positions.size()));
    bool pole = p.radius == 0.0f;
    for (int i = 0; i < (pole ? n : n + 1); ++i) {
      float a = RingAngle(i, n);
      Add(m, {p.radius * std::cos(a), p.y, p.radius * std::sin(a)},
          {(static_cast<float>(i) + (pole ? 0.5f : 0.0f)) / static_cast<float>(n), p.v});
    }
  }
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    const ProfilePoint& lo = profile[k];
    const ProfilePoint& hi = profile[k + 1];
    // The profile segment's normal in the (radius, y) plane, pointing away from the axis.
    float outR = hi.y - lo.y, outY = lo.radius - hi.radius;
    for (int i = 0; i < n; ++i) {
      float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      Vec3 outward{outR * std::cos(a), outY, outR * std::sin(a)};
      uint32_t l0 = rows[k] + static_cast<uint32_t>(i), l1 = l0 + 1;
      uint32_t h0 = rows[k + 1] + static_cast<uint32_t>(i), h1 = h0 + 1;
      if (hi.radius == 0) {
        Tri(m, l0, l1, h0, outward);
      } else if (lo.radius == 0) {
        Tri(m, l0, h1, h0, outward);
      } else {
        Tri(m, l0, l1, h1, outward);
        Tri(m, l0, h1, h0, outward);
      }
    }
  }
}

// A flat disc of diameter 1 at height y facing up (facing > 0) or down, its texture mapped
// from x and z as seen from the side it faces.
void Cap(MeshData& m, int n, float y, float facing) {
  auto uv = [facing](float x, float z) { return Vec2{facing > 0 ? x + 0.5f : 0.5f - x, z + 0.5f}; };
  uint32_t centre = Add(m, {0, y, 0}, uv(0, 0));
  uint32_t ring = static_cast<uint32_t>(m.positions.size());
  for (int i = 0; i < n; ++i) {
    float a = RingAngle(i, n);
    float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
    Add(m, {x, y, z}, uv(x, z));
  }
  for (int i = 0; i < n; ++i) {
    uint32_t a = ring + static_cast<uint32_t>(i), b = ring + static_cast<uint32_t>((i + 1) % n);
    Tri(m, centre, a, b, {0, facing, 0});
  }
}

// A sphere of radius r whose upper half is raised by `lift` and lower half lowered by it (a
// capsule when lift > 0), in latitude rings.
MeshData RoundShape(int segments, float r, float lift) {
  int n = ClampSegments(segments);
  int stacks = std::max(2, n / 2);
  if (stacks % 2) ++stacks;  // an equator ring, so a capsule splits there
  std::vector<ProfilePoint> profile;
  for (int s = stacks; s >= 0; --s) {  // bottom to top
    float phi = kPi * static_cast<float>(s) / static_cast<float>(stacks);
    float radius = (s == 0 || s == stacks) ? 0.0f : r * std::sin(phi);
    if (s == stacks / 2) {
      profile.push_back({radius, -lift});
      if (lift > 0) profile.push_back({radius, lift});
      continue;
    }
    profile.push_back({radius, r * std::cos(phi) + (s < stacks / 2 ? lift : -lift)});
  }
  SpreadV(profile);
  MeshData m;
  Lathe(m, profile, n);
  return m;
}

}  // namespace

MeshData Box() {
  // Each face's outward normal and its texture's right and up, as seen from outside.
  struct Face {
    Vec3 normal, u, v;
  };
  const Face faces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                         {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  MeshData m;
  for (const Face& f : faces) {
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (Vec2 c : corners) Add(m, f.normal * 0.5f + f.u * (c.x - 0.5f) + f.v * (c.y - 0.5f), c);
    Quad(m, first, first + 1, first + 2, first + 3, {});
  }
  return m;
}

MeshData Cylinder(int segments) {
  MeshData m;
  int n = ClampSegments(segments);
  Lathe(m, {{0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}}, n);
  Cap(m, n, -0.5f, -1.0f);
  Cap(m, n, 0.5f, 1.0f);
  return m;
}

MeshData Cone(int segments) {
  MeshData m;
  int n = ClampSegments(segments);
  Lathe(m, {{0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 1.0f}}, n);
  Cap(m, n, -0.5f, -1.0f);
  return m;
}

MeshData Sphere(int segments) { return RoundShape(segments, 0.5f, 0.0f); }

MeshData Capsule(int segments, float height) {
  return RoundShape(segments, 0.5f, std::max(0.0f, height * 0.5f - 0.5f));
}

MeshData Plane() {
  MeshData m;
  uint32_t a = Add(m, {-0.5f, 0, -0.5f}, {0, 0}), b = Add(m, {0.5f, 0, -0.5f}, {1, 0});
  uint32_t c = Add(m, {0.5f, 0, 0.5f}, {1, 1}), d = Add(m, {-0.5f, 0, 0.5f}, {0, 1});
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
  // u once around the ring, v once around the tube from its outer equator upwards.
  for (int i = 0; i <= n; ++i) {
    float a = RingAngle(i, n);
    for (int j = 0; j <= sides; ++j) {
      float b = RingAngle(j, sides);
      float r = major + minor * std::cos(b);
      Add(m, {r * std::cos(a), minor * std::sin(b), r * std::sin(a)},
          {static_cast<float>(i) / static_cast<float>(n), static_cast<float>(j) / static_cast<float>(sides)});
    }
  }
  auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (sides + 1) + j); };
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
