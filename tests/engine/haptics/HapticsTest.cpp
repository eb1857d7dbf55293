/*
 * Checks that a pulse goes both to the attached backend and to a record kept with its frame
 * number, and that a disabled Haptics drops it from both. The backend here writes into a vector
 * owned by the test, so the two paths can be compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/haptics/Haptics.h"

namespace engine {
namespace {

class RecordingBackend : public HapticsBackend {
 public:
  explicit RecordingBackend(std::vector<HapticType>& played) : played_(played) {}
  void Play(HapticType type) override { played_.push_back(type); }

 private:
  // Held by reference because Haptics takes over the backend; the vector must outlive it, so the
  // test declares it first.
  std::vector<HapticType>& played_;
};

TEST(HapticsTest, PulsesReachBackendAndRecordOnlyWhileEnabled) {
  std::vector<HapticType> played;
  Haptics haptics;
  haptics.SetBackend(std::make_unique<RecordingBackend>(played));
  EXPECT_TRUE(haptics.Enabled());

  haptics.SetFrame(3);
  haptics.Pulse(HapticType::SoftImpact);
  haptics.SetEnabled(false);
  haptics.Pulse(HapticType::Failure);
  haptics.Pulse(HapticType::HeavyImpact);
  haptics.SetEnabled(true);
  haptics.SetFrame(9);
  haptics.Pulse(HapticType::Success);

  // The two pulses sent while disabled are dropped, not kept back until enabling.
  EXPECT_EQ(played, (std::vector<HapticType>{HapticType::SoftImpact, HapticType::Success}));
  ASSERT_EQ(haptics.Pulses().size(), 2u);
  EXPECT_EQ(haptics.Pulses()[0].type, HapticType::SoftImpact);
  // A pulse carries the number last given to SetFrame.
  EXPECT_EQ(haptics.Pulses()[0].frame, 3);
  EXPECT_EQ(haptics.Pulses()[1].type, HapticType::Success);
  EXPECT_EQ(haptics.Pulses()[1].frame, 9);
}

TEST(HapticsTest, HeadlessPulsesAreRecordedWithoutBackend) {
  Haptics haptics;
  haptics.Pulse(HapticType::MediumImpact);
  ASSERT_EQ(haptics.Pulses().size(), 1u);
  EXPECT_EQ(haptics.Pulses()[0].type, HapticType::MediumImpact);
  haptics.ClearPulses();
  EXPECT_TRUE(haptics.Pulses().empty());
}

TEST(HapticsTest, EveryTypeHasItsOwnName) {
  const HapticType all[] = {HapticType::SoftImpact, HapticType::MediumImpact, HapticType::HeavyImpact,
                            HapticType::Success, HapticType::Failure};
  // Two types sharing a name would collapse into one entry and fail the comparison.
  std::set<std::string> names;
  for (HapticType type : all) names.insert(HapticTypeName(type));
  EXPECT_EQ(names,
            (std::set<std::string>{"SoftImpact", "MediumImpact", "HeavyImpact", "Success", "Failure"}));
}

}  // namespace
}  // namespace engine
