/*
 * Tweens the bullet to the shot's hit point, which must be set before this object is shown.
 */
#include "game/objects/Bullet.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/objects/ThrowShoot.h"

void Bullet::Start() {
  const ThrowShoot* shot = GetEngine().FindObjectOfType<ThrowShoot>();
  if (!shot) return;
  engine::Tweens::Of(GetEngine()).Move(&GetObject(), shot->hitPoint, kFlightTime).SetOwner(this);
}
