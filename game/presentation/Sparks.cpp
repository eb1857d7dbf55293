/*
 * Emit takes bits from a fixed pool in ring order, and Update moves them by hand until their time
 * is up. state_ runs parallel to bits, so index k means the same bit in both. live_ counts the
 * slots in flight and lets Update return at once when there are none.
 */
#include "game/presentation/Sparks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/graphics/MeshRenderer.h"

void Sparks::Emit(engine::Vec3 at, engine::Color color, int count, float speed, engine::Vec3 carry) {
  if (bits.empty()) return;
  state_.resize(bits.size());
  ++bursts_;
  const int n = std::min<int>(count, static_cast<int>(bits.size()));
  for (int i = 0; i < n; ++i) {
    const size_t k = next_;
    // The ring moves on even past an empty reference, so one lost object cannot block the pool.
    next_ = (next_ + 1) % bits.size();
    engine::SceneObject* bit = bits[k].Get();
    if (!bit) continue;
    const float turn = jitter_.Range(0.0f, 6.2831853f);
    const float out = jitter_.Range(0.4f, 1.0f) * speed;
    Bit& b = state_[k];
    // A burst may take over a bit still in flight; it is already counted, so live_ must not rise
    // again.
    if (!b.live) ++live_;
    const engine::Vec3 spray{std::cos(turn) * out, jitter_.Range(0.6f, 1.4f) * speed, std::sin(turn) * out};
    b = {spray + carry, 0.0f, true};
    bit->SetPosition(at);
    bit->SetLocalScale({bitSize, bitSize, bitSize});
    if (auto* look = bit->GetComponent<engine::MeshRenderer>()) {
      look->material.baseColor = color;
      look->material.emissive = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 1};
    }
    bit->SetActive(true);
  }
}

void Sparks::Update() {
  if (live_ == 0) return;
  const float dt = GetEngine().DeltaTime();
  for (size_t k = 0; k < state_.size() && k < bits.size(); ++k) {
    Bit& b = state_[k];
    if (!b.live) continue;
    engine::SceneObject* bit = bits[k].Get();
    b.age += dt;
    // A bit whose object is gone also ends here, which keeps live_ able to reach 0.
    if (!bit || b.age >= lifetime) {
      b.live = false;
      --live_;
      if (bit) bit->SetActive(false);
      continue;
    }
    b.velocity.y -= gravity * dt;
    bit->SetPosition(bit->Position() + b.velocity * dt);
    // Size falls in a straight line with age: at half its lifetime a 0.22 bit measures 0.11.
    const float s = bitSize * (1.0f - b.age / lifetime);
    bit->SetLocalScale({s, s, s});
  }
}

void Sparks::Describe(engine::FieldVisitor& v) const {
  v.Field("lifetime", lifetime);
  v.Field("gravity", gravity);
  v.Field("bitSize", bitSize);
  v.Field("bits", bits);
  v.Field("bursts", bursts_);
  v.Field("liveBits", live_);
}
