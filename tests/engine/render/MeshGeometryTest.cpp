// The procedural shapes' triangles and texture coordinates: every triangle faces out, every
// vertex has coordinates in 0..1, and the texture reads unmirrored from outside.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/render/MeshGeometry.h"

using namespace engine;

namespace {

struct ShapeCase {
  const char* name;
  std::function<MeshData()> build;
  geometry::Bounds bounds;
  // A point inside the solid behind the surface near `p`, for the facing check.
  std::function<Vec3(Vec3 p)> inside;
};

Vec3 Origin(Vec3) { return {}; }

// Bounds of the given full size, centred on the origin.
geometry::Bounds Centred(Vec3 size) { return {size * -0.5f, size * 0.5f}; }

// The torus's tube centre line nearest to p, for an outer diameter 1 and tube `tube`.
std::function<Vec3(Vec3)> TubeCentre(float tube) {
  float major = 0.5f - tube * 0.5f;
  return [major](Vec3 p) {
    float a = std::atan2(p.z, p.x);
    return Vec3{major * std::cos(a), 0, major * std::sin(a)};
  };
}

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeGeometryTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeGeometryTest, TrianglesFaceOutAndTheTextureReadsUnmirrored) {
  const ShapeCase& c = GetParam();
  MeshData m = c.build();
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  Vec2 lo{1, 1}, hi{0, 0};
  for (Vec2 uv : m.uvs) {
    EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv.x << "," << uv.y;
    lo = {std::min(lo.x, uv.x), std::min(lo.y, uv.y)};
    hi = {std::max(hi.x, uv.x), std::max(hi.y, uv.y)};
  }
  // The whole texture is used: each coordinate spans 0..1 somewhere on the shape.
  EXPECT_EQ(lo, (Vec2{0, 0}));
  EXPECT_EQ(hi, (Vec2{1, 1}));

  geometry::Bounds b = geometry::ComputeBounds(m);
  for (auto axis : {&Vec3::x, &Vec3::y, &Vec3::z}) {
    EXPECT_NEAR(b.min.*axis, c.bounds.min.*axis, 1e-5f);
    EXPECT_NEAR(b.max.*axis, c.bounds.max.*axis, 1e-5f);
  }

  for (size_t i = 0; i < m.indices.size(); i += 3) {
    uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
    Vec3 a = m.positions[ia], pb = m.positions[ib], pc = m.positions[ic];
    Vec3 normal = Vec3::Cross(pb - a, pc - a);
    ASSERT_GT(normal.Length(), 1e-7f) << "degenerate triangle " << i / 3;
    Vec3 centroid = (a + pb + pc) / 3.0f;
    EXPECT_GT(Vec3::Dot(normal, centroid - c.inside(centroid)), 0.0f) << "triangle " << i / 3 << " faces in";
    // Outward-wound triangles run clockwise on screen seen from outside (left-handed axes);
    // an unmirrored texture runs the same way in (u, v).
    Vec2 u = m.uvs[ib] - m.uvs[ia], v = m.uvs[ic] - m.uvs[ia];
    EXPECT_LT(u.x * v.y - u.y * v.x, 0.0f) << "triangle " << i / 3 << " mirrors its texture";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeGeometryTest,
    testing::Values(
        ShapeCase{"Box", [] { return geometry::Box(); }, Centred({1, 1, 1}), Origin},
        ShapeCase{"Plane", [] { return geometry::Plane(); }, Centred({1, 0, 1}),
                  [](Vec3) {
                    return Vec3{0, -1, 0};
                  }},
        ShapeCase{"Cylinder3",
                  [] { return geometry::Cylinder(3); },
                  {{-0.25f, -0.5f, -0.433013f}, {0.5f, 0.5f, 0.433013f}},
                  [](Vec3) {
                    return Vec3{0.1f, 0, 0};
                  }},
        ShapeCase{"Cylinder12", [] { return geometry::Cylinder(12); }, Centred({1, 1, 1}), Origin},
        ShapeCase{"Cone16", [] { return geometry::Cone(16); }, Centred({1, 1, 1}), Origin},
        ShapeCase{"Sphere12", [] { return geometry::Sphere(12); }, Centred({1, 1, 1}), Origin},
        ShapeCase{"Sphere64", [] { return geometry::Sphere(64); }, Centred({1, 1, 1}), Origin},
        ShapeCase{"CapsuleRound", [] { return geometry::Capsule(12, 1.0f); }, Centred({1, 1, 1}), Origin},
        ShapeCase{"CapsuleTall", [] { return geometry::Capsule(12, 3.0f); }, Centred({1, 3, 1}), Origin},
        ShapeCase{"TorusThin", [] { return geometry::Torus(16, 0.2f); }, Centred({1, 0.2f, 1}),
                  TubeCentre(0.2f)},
        ShapeCase{"TorusFat", [] { return geometry::Torus(16, 0.45f); }, Centred({1, 0.45f, 1}),
                  TubeCentre(0.45f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeGeometry, ACapsuleTextureIsSpreadByLengthNotByRing) {
  // A capsule 3 high: round ends of arc length pi/4 (a little less along their chords), a
  // straight side of 2 between them, so the side spans v from about 0.22 to 0.78; spread by
  // ring count it would start at 3/7.
  MeshData m = geometry::Capsule(12, 3.0f);
  float arc = 3.14159265f * 0.25f, total = 2 * arc + 2;
  float lowest = 1, highest = 0;
  for (size_t i = 0; i < m.positions.size(); ++i) {
    if (std::fabs(std::fabs(m.positions[i].y) - 1.0f) < 1e-5f) {
      float v = m.uvs[i].y;
      (m.positions[i].y < 0 ? lowest : highest) = v;
    }
  }
  EXPECT_NEAR(lowest, arc / total, 0.01f);
  EXPECT_NEAR(highest, (arc + 2) / total, 0.01f);
}

TEST(ShapeGeometry, RingSeamsShareTheirPositionsSoNoCrackOpens) {
  MeshData m = geometry::Cylinder(7);
  // Side vertices come in rings of 8: the last repeats the first at u = 1.
  for (int ring = 0; ring < 2; ++ring) {
    size_t first = static_cast<size_t>(ring) * 8, last = first + 7;
    EXPECT_EQ(m.positions[first], m.positions[last]);
    EXPECT_EQ(m.uvs[first].x, 0.0f);
    EXPECT_EQ(m.uvs[last].x, 1.0f);
  }
}

}  // namespace
