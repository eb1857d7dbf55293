#pragma once
// The six road piece templates of the track and everything they place, built fresh per load.

#include "engine/core/Template.h"

namespace scene {

struct TrackTemplates {
  engine::TemplateRef runningRoad;   // "RunningRoad": grey asphalt, white lane lines
  engine::TemplateRef bikeRoad;      // "BikeRoad": red track
  engine::TemplateRef glideRoad;     // "GlideRoad": sky blue with cloud puffs
  engine::TemplateRef surfRoad;      // "SurfRoad": water blue with wave crests
  engine::TemplateRef boardRoad;     // "BoardRoad": snow white with snow mounds
  engine::TemplateRef levelEndRoad;  // "LevelEndRoad": the finish
};

TrackTemplates MakeTrackTemplates();

}  // namespace scene
