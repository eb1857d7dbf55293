#pragma once
// The level-end panel's result: the runner's place (1ST, 2ND, 3RD), the payout as medals x zone
// x income factor = payout (or a miss), and confetti with a cheer for a first place. It watches
// the finish and the finale and fills its own texts when the panel shows; the payout itself is
// the finale's.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

class CanvasManager;
class PlayerManager;
class Player;
class RivalsManager;
class UiBurst;

class ResultPanel : public engine::Component {
  ENGINE_COMPONENT(ResultPanel)
 public:
  engine::Ref<CanvasManager> canvasManager;
  engine::Ref<Player> player;
  engine::Ref<PlayerManager> playerManager;
  engine::Ref<RivalsManager> rivalsManager;
  engine::Ref<engine::Text> placeText;
  engine::Ref<engine::Text> payoutText;
  // "MEDALS x ZONE x INCOME" over the payout line; hidden after a miss.
  engine::Ref<engine::SceneObject> payoutCaption;
  engine::Ref<UiBurst> confetti;

  ResultPanel() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  // The runner's place at the finish, 1 to 3; 0 before it arrives.
  int Place() const { return place_; }
  // Whether the shot hit a zone, and the zone's name (its value), as the scope showed them.
  bool ZoneHit() const { return zoneHit_; }
  const std::string& Zone() const { return zone_; }
  // "1ST PLACE!", "2ND PLACE", "3RD PLACE"; empty for any other place.
  static std::string PlaceLine(int place);
  // "4 × 10 × 1.1 = 44", or the miss line when no zone was hit.
  static std::string PayoutLine(int32_t medals, const std::string& zone, float income, int32_t payout,
                                bool hit);

  void Describe(engine::FieldVisitor& v) const override;

 private:
  void WatchPlace();
  void Fill();

  struct RivalWatch {
    bool arrived = false;
    float lastZ = 0;
  };
  std::array<RivalWatch, 2> rivals_{};
  float runnerLastZ_ = 0;
  int place_ = 0;
  bool zoneHit_ = false;
  std::string zone_;
  bool filled_ = false;
  engine::Ref<engine::AudioSource> audiosource_;
  std::shared_ptr<const engine::AudioClip> cheer_;
};
