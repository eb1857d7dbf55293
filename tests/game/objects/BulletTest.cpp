// The bullet: still while hidden, then a 0.25 s flight to the shot's hit point, where it stays.

#include <gtest/gtest.h>

#include "tests/game/objects/FinaleFixture.h"
#include "tests/support/VecExpect.h"

namespace {

using testsupport::ExpectNear;

class BulletTest : public FinaleFixture {};

TEST_F(BulletTest, FliesToTheHitPointWhenShownAndStaysThere) {
  throwShoot->hitPoint = {1, 2, 80};
  shootRay->SetActive(true);
  Step(30);
  ExpectNear(bullet->Position(), kBulletStart);

  bullet->SetActive(true);
  Step(8);
  const engine::Vec3 midway = bullet->Position();
  EXPECT_GT(midway.z, kBulletStart.z + 1);
  EXPECT_LT(midway.z, 80 - 1);
  Step(9);
  ExpectNear(bullet->Position(), throwShoot->hitPoint);
  throwShoot->hitPoint = {5, 5, 5};
  Step(60);
  ExpectNear(bullet->Position(), {1, 2, 80});
}

}  // namespace
