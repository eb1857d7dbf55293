#pragma once
// Component-wise comparison of vectors in tests, reported per axis.

#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace testsupport {

inline void ExpectNear(engine::Vec3 a, engine::Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace testsupport
