/*
 * Throws canvas pieces from a reused pool and animates them by hand. Emit fills the state_ slot
 * that matches each piece and shows it; Update applies pull, sideways drag and fading until
 * lifetime passes, then hides it. next_ carries on between bursts, so a new burst begins with the
 * pieces unused longest.
 */
#include "game/presentation/UiBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

void UiBurst::Emit(engine::Vec2 from, int count, float speed, const std::vector<engine::Color>& colors) {
  if (pieces.empty()) return;
  state_.resize(pieces.size());
  ++bursts_;
  const int n = std::min<int>(count, static_cast<int>(pieces.size()));
  for (int i = 0; i < n; ++i) {
    const size_t k = next_;
    next_ = (next_ + 1) % pieces.size();
    engine::SceneObject* piece = pieces[k].Get();
    if (!piece) continue;
    // Mostly upwards: a fountain that the pull then brings down.
    const float turn = jitter_.Range(0.15f, 2.99f);
    const float out = jitter_.Range(0.35f, 1.0f) * speed;
    Piece& p = state_[k];
    // A piece taken while still flying is already in live_, so only an idle slot adds to it.
    if (!p.live) ++live_;
    auto* image = piece->GetComponent<engine::Image>();
    if (image && !colors.empty()) image->color = colors[static_cast<size_t>(i) % colors.size()];
    p = {{std::cos(turn) * out, std::sin(turn) * out}, 0.0f, image ? image->color.a : 1.0f, true};
    if (image) image->color.a = p.alpha;
    piece->SetPosition({from.x, from.y, piece->Position().z});
    piece->SetActive(true);
  }
}

void UiBurst::Update() {
  if (live_ == 0) return;
  const float dt = GetEngine().DeltaTime();
  for (size_t k = 0; k < state_.size() && k < pieces.size(); ++k) {
    Piece& p = state_[k];
    if (!p.live) continue;
    engine::SceneObject* piece = pieces[k].Get();
    p.age += dt;
    if (!piece || p.age >= lifetime) {
      p.live = false;
      --live_;
      if (piece) piece->SetActive(false);
      continue;
    }
    p.velocity.y -= gravity * dt;
    // Drag slows only the sideways motion. The clamp stops a frame longer than 2/3 s from turning
    // the piece around.
    p.velocity.x *= std::max(0.0f, 1.0f - 1.5f * dt);
    const engine::Vec3 at = piece->Position();
    piece->SetPosition({at.x + p.velocity.x * dt, at.y + p.velocity.y * dt, at.z});
    if (auto* image = piece->GetComponent<engine::Image>()) {
      // Full alpha for the first two thirds of the life, then a straight fade. With lifetime 1.6,
      // age 1.4 gives 3 * 0.125 = 0.375 of the starting alpha.
      image->color.a = p.alpha * std::min(1.0f, 3.0f * (1.0f - p.age / lifetime));
    }
  }
}

void UiBurst::Describe(engine::FieldVisitor& v) const {
  v.Field("lifetime", lifetime);
  v.Field("gravity", gravity);
  v.Field("pieces", pieces);
  v.Field("bursts", bursts_);
  v.Field("livePieces", live_);
}
