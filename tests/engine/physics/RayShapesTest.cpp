// The exact ray tests against the collision library's own ray test of the same shape, placed
// and turned in the world: the same hit or miss, the same distance and normal within a small
// tolerance (the library's cast stops within a millimetre of a curved surface).

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/RayShapes.h"

using engine::ColliderKind;
using engine::ColliderShape;
using engine::Quat;
using engine::ScaledShape;
using engine::Vec3;

namespace {

// The collision world rounds a box's edges by this, or a quarter of its smallest half extent.
constexpr float kBoxMargin = 0.01f;
// Distances agree within this much (the library's cast stops once within 1e-3 of the surface).
constexpr float kDistanceTolerance = 2e-3f;
// This applies to each component, so it allows roughly one degree of tilt. Rounded box edges need
// that room: with a radius of 0.01, a hit point that slides 0.0002 along the curve already turns
// the normal by 0.02 radians.
constexpr float kNormalTolerance = 2e-2f;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }

// Both sides of the comparison take the rounding from here, so they test the same solid. For half
// extents 1, 0.5 and 2 the quarter is 0.125 and the fixed 0.01 wins; the quarter takes over once
// the smallest half extent drops below 0.04.
float BoxMargin(const ScaledShape& s) {
  return std::min(kBoxMargin, 0.25f * std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}));
}

// Builds the library's shape from sizes that are already scaled, so no scaling is set on the shape
// itself. The caller owns the result and must keep it alive while a collision object points to it.
std::unique_ptr<btConvexShape> LibraryShape(const ScaledShape& s) {
  switch (s.kind) {
    case ColliderKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      // Setting the margin keeps the box's outer size and shrinks its inner core, so the faces
      // stay where they are and only the radius of the edges and corners changes.
      box->setMargin(BoxMargin(s));
      return box;
    }
    case ColliderKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ColliderKind::Capsule:
      // The library's capsule height is the distance between the cap centres, without the caps,
      // hence twice the half segment. The plain class stands along y; x and z have classes of
      // their own.
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
      return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
  }
  // Reached only by a kind that has no case above. Leaving out a default lets a compiler that
  // checks enum switches point at a newly added kind.
  return nullptr;
}

// A hit in world space, the common form to which both ray tests are brought before they are
// compared.
struct WorldHit {
  float distance;
  Vec3 normal;
};

// The cases below fill these fields by position, so their order matters: scale, centre and turn
// place the shape, then origin, direction and length describe the ray. The direction need not have
// unit length, as both helpers normalize it and the distances stay in world units.
struct RayCase {
  std::string name;
  ColliderShape shape;
  Vec3 scale{1, 1, 1};
  Vec3 center{};
  Vec3 turn{};  // Euler degrees
  Vec3 origin{};
  Vec3 direction{0, 0, 1};
  float length = 10;
  // Empty means a miss, which is not the same as 0: that is a hit right at the origin, as when a
  // ray starts inside a box's margin and heads inwards.
  std::optional<float> expected;  // the distance of the hit, when there is one
};

// Lets the test framework show a failing case by its name instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const RayCase& c) { return os << c.name; }

class RayShapes : public testing::TestWithParam<RayCase> {
 protected:
  // The library's single-object ray test, with the cast the collision world uses for rays.
  static std::optional<WorldHit> Library(const RayCase& c, const ScaledShape& s) {
    const Quat q = Quat::Euler(c.turn);
    const btTransform placed(btQuaternion(q.x, q.y, q.z, q.w), ToBt(c.center));
    // The collision object keeps only a raw pointer to the shape. Declaring the shape first means
    // it is destroyed after the object.
    auto shape = LibraryShape(s);
    btCollisionObject object;
    object.setCollisionShape(shape.get());
    object.setWorldTransform(placed);
    const Vec3 unit = c.direction.Normalized();
    const btVector3 from = ToBt(c.origin), to = ToBt(c.origin + unit * c.length);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    // Without this flag the library falls back to its subsimplex cast, and the comparison would be
    // with a different algorithm.
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Tests this one object directly, so no collision world or broadphase has to be set up. The
    // ray's ends are passed as transforms without rotation.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &object, shape.get(),
                                    placed, ray);
    if (!ray.hasHit()) return std::nullopt;
    const btVector3& n = ray.m_hitNormalWorld;
    // The fraction runs from 0 at the origin to 1 at the far end, so a fraction of 0.3 on a ray of
    // length 10 is a distance of 3.
    return WorldHit{ray.m_closestHitFraction * c.length, Vec3{n.x(), n.y(), n.z()}.Normalized()};
  }

  // Instead of placing the shape in the world, this moves the ray into the shape's own space: the
  // centre is subtracted first, then the turn is undone. A rotation keeps lengths, so the distance
  // needs no conversion, while the normal must be turned back.
  static std::optional<WorldHit> Ours(const RayCase& c, const ScaledShape& s) {
    const Quat q = Quat::Euler(c.turn);
    const Vec3 unit = c.direction.Normalized();
    // Only boxes get a rounding. The curved kinds pass 0, since their radius already describes the
    // whole surface.
    auto hit = engine::RayShape(s, s.kind == ColliderKind::Box ? BoxMargin(s) : 0.0f,
                                q.Inverse() * (c.origin - c.center), q.Inverse() * unit, c.length);
    if (!hit) return std::nullopt;
    return WorldHit{hit->distance, q * hit->normal};
  }
};

TEST_P(RayShapes, AnswerAsTheLibrarysRayTest) {
  const RayCase& c = GetParam();
  const ScaledShape s = engine::ScaleShape(c.shape, c.scale);
  const auto library = Library(c, s);
  const auto ours = Ours(c, s);
  // The table is checked against the library before our answer is looked at, so a wrong
  // expectation is reported as such and not as a fault of the ray test.
  ASSERT_EQ(library.has_value(), c.expected.has_value()) << "the case's own expectation is off";
  ASSERT_EQ(ours.has_value(), library.has_value());
  // Past this point all three answers hold a value, because the two assertions above tie their
  // presence together. That is what makes the dereferences below valid.
  if (!ours) return;
  EXPECT_NEAR(ours->distance, *c.expected, kDistanceTolerance);
  EXPECT_NEAR(ours->distance, library->distance, kDistanceTolerance);
  EXPECT_NEAR(ours->normal.x, library->normal.x, kNormalTolerance);
  EXPECT_NEAR(ours->normal.y, library->normal.y, kNormalTolerance);
  EXPECT_NEAR(ours->normal.z, library->normal.z, kNormalTolerance);
  EXPECT_NEAR(ours->normal.Length(), 1.0f, 1e-5f);
  // The case's direction is used as given, not normalized, because only the sign of the product
  // counts.
  EXPECT_LT(Vec3::Dot(ours->normal, c.direction), 0) << "the normal faces the ray";
}

const ColliderShape kBox = ColliderShape::Box({2, 1, 4});  // half extents 1, 0.5, 2
const ColliderShape kCube = ColliderShape::Box({2, 2, 2});
const ColliderShape kBall = ColliderShape::Sphere(1);
// The height of 3 includes the caps: half of it less the radius, 1.5 - 0.5, puts the cap centres 1
// from the middle.
const ColliderShape kUpright = ColliderShape::Capsule(0.5f, 3, 1);  // caps' centres at y -/+ 1

// Rounded edges follow from a core 0.01 smaller on each side. The cube turned by 45 degrees
// reaches 0.99 * 1.41421 + 0.01 = 1.4101 towards the ray, so the hit is at 5 - 1.4101 = 3.5899. At
// a corner, y = z = 0.995 lies 0.005 past the core on both axes and still hits, while 0.999 lies
// 0.009 past on both, 0.0127 in all, and misses. A start in the margin counts as a hit at 0 only
// when heading inwards; a start inside the core is a miss.
INSTANTIATE_TEST_SUITE_P(
    Boxes, RayShapes,
    testing::Values(
        RayCase{"FaceHeadOn", kBox, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 0}, {0, 0, 1}, 10, 3},
        RayCase{"FaceAtAnAngle", kBox, {1, 1, 1}, {0, 0, 5}, {}, {-2, 0.2f, 0}, {0.4f, 0, 1}, 10, 3.2311f},
        RayCase{"TurnedBox", kBox, {1, 1, 1}, {0, 0, 5}, {0, 90, 0}, {0.5f, 0, 0}, {0, 0, 1}, 10, 4},
        RayCase{
            "TurnedOntoARoundedEdge", kCube, {1, 1, 1}, {0, 0, 5}, {0, 45, 0}, {}, {0, 0, 1}, 10, 3.5899f},
        RayCase{"ScaledBox", kCube, {3, 1, 0.5f}, {0, 0, 4}, {}, {2.5f, 0.2f, 0}, {0, 0, 1}, 10, 3.5f},
        RayCase{"RoundedCornerEntered",
                kCube,
                {1, 1, 1},
                {0, 0, 0},
                {},
                {-3, 0.995f, 0.995f},
                {1, 0, 0},
                10,
                2.0029f},
        RayCase{"RoundedCornerPassedBy",
                kCube,
                {1, 1, 1},
                {0, 0, 0},
                {},
                {-3, 0.999f, 0.999f},
                {1, 0, 0},
                10,
                std::nullopt},
        RayCase{
            "RoundedEdgeAcross", kCube, {1, 1, 1}, {0, 0, 0}, {}, {-3, 0.997f, -3}, {1, 0, 1}, 10, 2.8354f},
        RayCase{
            "FromInside", kBox, {1, 1, 1}, {0, 0, 0}, {}, {0.2f, 0.1f, 0.5f}, {0, 0, 1}, 10, std::nullopt},
        RayCase{
            "FromWithinTheMarginInwards", kBox, {1, 1, 1}, {0, 0, 0}, {}, {0.995f, 0, 0}, {-1, 0, 0}, 10, 0},
        RayCase{"FromWithinTheMarginOutwards",
                kBox,
                {1, 1, 1},
                {0, 0, 0},
                {},
                {0.995f, 0, 0},
                {1, 0, 0},
                10,
                std::nullopt},
        RayCase{"FromARoundedOffCorner",
                kCube,
                {1, 1, 1},
                {0, 0, 0},
                {},
                {0.999f, 0.999f, 0.999f},
                {-1, -1, -1},
                10,
                0.0056f},
        RayCase{"AlongAFaceJustOutside",
                kBox,
                {1, 1, 1},
                {0, 0, 5},
                {},
                {1.01f, 0, 0},
                {0, 0, 1},
                10,
                std::nullopt},
        RayCase{"AlongAFaceJustInside", kBox, {1, 1, 1}, {0, 0, 5}, {}, {0.98f, 0, 0}, {0, 0, 1}, 10, 3},
        RayCase{"BehindTheOrigin", kBox, {1, 1, 1}, {0, 0, -5}, {}, {0, 0, 0}, {0, 0, 1}, 10, std::nullopt},
        RayCase{"BeyondTheLength", kBox, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 0}, {0, 0, 1}, 2.9f, std::nullopt},
        RayCase{"JustWithinTheLength", kBox, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 0}, {0, 0, 1}, 3.05f, 3}),
    [](const auto& info) { return info.param.name; });

// A ray that passes the centre at 0.6 meets the unit ball sqrt(1 - 0.36) = 0.8 before the centre's
// depth, at 5 - 0.8 = 4.2. Scale 1, 2, 0.5 gives radius 2, hence 3. From inside, heading for the
// centre hits at 0, while heading away or starting at the centre itself misses.
INSTANTIATE_TEST_SUITE_P(
    Spheres, RayShapes,
    testing::Values(
        RayCase{"ThroughTheCentre", kBall, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 0}, {0, 0, 1}, 10, 4},
        RayCase{"OffCentre", kBall, {1, 1, 1}, {0, 0, 5}, {}, {0.6f, 0, 0}, {0, 0, 1}, 10, 4.2f},
        RayCase{"ScaledByItsLargestAxis", kBall, {1, 2, 0.5f}, {0, 0, 5}, {}, {0, 0, 0}, {0, 0, 1}, 10, 3},
        RayCase{"Grazing", kBall, {1, 1, 1}, {0, 0, 5}, {}, {0.95f, 0, 0}, {0, 0, 1}, 10, 4.6878f},
        RayCase{"PassingBy", kBall, {1, 1, 1}, {0, 0, 5}, {}, {1.01f, 0, 0}, {0, 0, 1}, 10, std::nullopt},
        RayCase{"FromInsideInwards", kBall, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 4.5f}, {0, 0, 1}, 10, 0},
        RayCase{
            "FromInsideOutwards", kBall, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 5.5f}, {0, 0, 1}, 10, std::nullopt},
        RayCase{"FromTheCentre", kBall, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 5}, {0, 0, 1}, 10, std::nullopt},
        RayCase{"BehindTheOrigin", kBall, {1, 1, 1}, {0, 0, -5}, {}, {0, 0, 0}, {0, 0, 1}, 10, std::nullopt},
        RayCase{
            "BeyondTheLength", kBall, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 0}, {0, 0, 1}, 3.9f, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// From above at x = 0.3 the cap rises sqrt(0.25 - 0.09) = 0.4 over its centre at y = 1, so the ray
// from y = 5 travels 5 - 1.4 = 3.6. In the turned case the scale of 2 stretches the length along x
// from 2 to 4 before the turn lays it along z, so the near end is at 5 - 2 = 3.
INSTANTIATE_TEST_SUITE_P(
    Capsules, RayShapes,
    testing::Values(
        RayCase{"Side", kUpright, {1, 1, 1}, {0, 0, 5}, {}, {0, 0.5f, 0}, {0, 0, 1}, 10, 4.5f},
        RayCase{"CapFromAbove", kUpright, {1, 1, 1}, {0, 0, 0}, {}, {0.3f, 5, 0}, {0, -1, 0}, 10, 3.6f},
        RayCase{"CapFromTheSide", kUpright, {1, 1, 1}, {0, 0, 5}, {}, {0, 1.3f, 0}, {0, 0, 1}, 10, 4.6f},
        RayCase{"LyingAlongZ",
                ColliderShape::Capsule(0.5f, 3, 2),
                {1, 1, 1},
                {0, 0, 5},
                {},
                {0, 0, 0},
                {0, 0, 1},
                10,
                3.5f},
        RayCase{"TurnedAndScaled",
                ColliderShape::Capsule(0.5f, 2, 0),
                {2, 1, 1},
                {0, 0, 5},
                {0, 90, 0},
                {0, 0, 0},
                {0, 0, 1},
                10,
                3},
        RayCase{"FromInsideOutwards",
                kUpright,
                {1, 1, 1},
                {0, 0, 0},
                {},
                {0, 1.2f, 0.1f},
                {0, 0, 1},
                10,
                std::nullopt},
        RayCase{"FromInsideInwards", kUpright, {1, 1, 1}, {0, 0, 0}, {}, {0, 0.5f, 0.3f}, {0, 0, -1}, 10, 0},
        RayCase{
            "FromTheSegment", kUpright, {1, 1, 1}, {0, 0, 0}, {}, {0, 0.5f, 0}, {0, 0, -1}, 10, std::nullopt},
        RayCase{"PassingBy", kUpright, {1, 1, 1}, {0, 0, 5}, {}, {0.52f, 0, 0}, {0, 0, 1}, 10, std::nullopt},
        RayCase{"PastTheCap", kUpright, {1, 1, 1}, {0, 0, 5}, {}, {0, 1.51f, 0}, {0, 0, 1}, 10, std::nullopt},
        RayCase{
            "BehindTheOrigin", kUpright, {1, 1, 1}, {0, 0, -5}, {}, {0, 0, 0}, {0, 0, 1}, 10, std::nullopt},
        RayCase{
            "BeyondTheLength", kUpright, {1, 1, 1}, {0, 0, 5}, {}, {0, 0, 0}, {0, 0, 1}, 4.4f, std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
