#include "scene/track/MoneyTemplates.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::MeshShape;

const engine::Color kNoteGreen{0.18f, 0.72f, 0.32f, 1};
const engine::Color kNoteEdge{0.07f, 0.40f, 0.16f, 1};
const engine::Color kPaperBand{0.93f, 0.96f, 0.82f, 1};

}  // namespace

void SetMoneyStackLook(engine::SceneObject& object) {
  SetLook(object, {MeshShape::Box, {0.55f, kMoneyStackHeight, 0.32f}, kNoteGreen, 0.2f});
  // A dark seam under each bundle, so a stack of them reads as layers of notes, not a column.
  AddPart(object, "Seam", {MeshShape::Box, {0.56f, 0.014f, 0.33f}, kNoteEdge, 0.1f},
          {0, -kMoneyStackHeight / 2 + 0.006f, 0});
  AddPart(object, "Band", {MeshShape::Box, {0.12f, kMoneyStackHeight + 0.004f, 0.33f}, kPaperBand, 0.1f}, {});
}

engine::TemplateRef MakeMoneyStackTemplate() {
  auto t = std::make_shared<engine::Template>();
  t->name = "MoneyStackPrefab";
  t->build = [](engine::SceneObject& root) { SetMoneyStackLook(root); };
  return t;
}

}  // namespace scene
