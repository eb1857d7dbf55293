/*
 * Chooses the colours, scenery and length of the six road pieces and builds their templates. One
 * set of placement templates is made first and handed to every piece, so a rock or medal is the
 * same template whichever road it stands on. Fields a look leaves unset keep the PieceLook
 * defaults: standard length, no scenery and no finish.
 */
#include "scene/track/TrackTemplates.h"

#include "scene/track/GateTemplates.h"
#include "scene/track/PickupTemplates.h"
#include "scene/track/PieceTemplates.h"

namespace scene {

namespace {

using engine::Color;
using engine::MeshShape;

const Color kWhite{0.96f, 0.96f, 0.96f, 1};

PieceContents MakeContents() {
  PieceContents c;
  c.coin = MakeMoneyBundleTemplate();
  // Needs c.coin already made, because the road's callback captures that reference as it is at
  // this moment.
  c.money = MakeCoinRoadTemplate(c.coin);
  c.rock = MakeRockTemplate();
  c.medal = MakeMedalTemplate();
  c.medalBundle = MakeMedalBundleTemplate();
  c.gates = MakeGateTemplates();
  return c;
}

}  // namespace

// Every surface's lane lines and kerbs contrast with it at least 3:1 (as large graphics on a
// phone need): light marks on the dark roads, deep blue ones on the sky-blue and snow roads.
TrackTemplates MakeTrackTemplates() {
  const PieceContents contents = MakeContents();
  PieceLook running;
  running.name = "RunningRoad";
  running.road = {0.40f, 0.38f, 0.37f, 1};
  running.kerb = {0.96f, 0.70f, 0.25f, 1};
  running.line = kWhite;

  PieceLook bike;
  bike.name = "BikeRoad";
  bike.road = {0.82f, 0.20f, 0.18f, 1};
  bike.kerb = kWhite;
  bike.line = kWhite;

  PieceLook glide;
  glide.name = "GlideRoad";
  glide.road = {0.45f, 0.75f, 0.98f, 1};
  glide.kerb = {0.12f, 0.30f, 0.70f, 1};
  glide.line = {0.10f, 0.22f, 0.50f, 1};
  glide.hasScenery = true;
  // Scenery is centred 9.5 from the road's middle, so a width of 4.5 starts at 7.25, clear of the
  // kerb's outer side at 6.5. Wider shapes need checking against that.
  glide.scenery = {MeshShape::Sphere, {4.5f, 2.0f, 5.0f}, {1, 1, 1, 1}, 0.0f, {}, 7};

  PieceLook surf;
  surf.name = "SurfRoad";
  surf.road = {0.08f, 0.45f, 0.85f, 1};
  surf.kerb = {0.85f, 0.95f, 1.0f, 1};
  surf.line = kWhite;
  surf.hasScenery = true;
  surf.scenery = {MeshShape::Sphere, {3.0f, 0.9f, 6.0f}, {0.30f, 0.65f, 0.95f, 1}, 0.4f, {}, 7};

  PieceLook board;
  board.name = "BoardRoad";
  board.road = {0.96f, 0.97f, 1.0f, 1};
  board.kerb = {0.16f, 0.32f, 0.62f, 1};
  board.line = {0.22f, 0.38f, 0.62f, 1};
  board.hasScenery = true;
  board.scenery = {MeshShape::Cone, {3.5f, 3.0f, 3.5f}, {0.98f, 0.99f, 1.0f, 1}, 0.1f, {}, 6};

  // Copied after running is complete, so the finish inherits its road and line colours and changes
  // only the fields below.
  PieceLook finish = running;
  finish.name = "LevelEndRoad";
  finish.length = 30.0f;
  finish.kerb = {1.0f, 0.82f, 0.10f, 1};
  finish.finish = true;

  // The values fill TrackTemplates by position, and all six have the same type, so a swapped pair
  // would compile and put the wrong road in a field. Keep this order in step with the struct.
  return {MakePieceTemplate(running, contents), MakePieceTemplate(bike, contents),
          MakePieceTemplate(glide, contents),   MakePieceTemplate(surf, contents),
          MakePieceTemplate(board, contents),   MakePieceTemplate(finish, contents)};
}

}  // namespace scene
