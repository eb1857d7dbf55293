#pragma once
// The kinds of haptic pulse the game asks for.

namespace engine {

enum class HapticType { SoftImpact, MediumImpact, HeavyImpact, Success, Failure };

// "SoftImpact", "MediumImpact", "HeavyImpact", "Success" or "Failure".
const char* HapticTypeName(HapticType type);

}  // namespace engine
