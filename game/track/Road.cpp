/*
 * Reports every field of a road piece to a visitor under its member name; a field added to the
 * header needs its own line here to be included.
 */
#include "game/track/Road.h"

void Road::Describe(engine::FieldVisitor& v) const {
  v.Field("CoinPositions", CoinPositions);
  v.Field("CoinPrefab", CoinPrefab);
  v.Field("CoinRoadPreafab", CoinRoadPreafab);
  v.Field("ObstaclePrefab", ObstaclePrefab);
  v.Field("GatePrefab", GatePrefab);
  v.Field("GatePositions", GatePositions);
  v.Field("SpawnPoint", SpawnPoint);
  v.Field("firstRoadPosition", firstRoadPosition);
  v.Field("MedalPositionList", MedalPositionList);
  v.Field("MedalPrefab", MedalPrefab);
  v.Field("MedalBundlePrefab", MedalBundlePrefab);
}
