/*
 * Turns the engine's objects into instanced draws. Each frame, Gather fills items_ with one entry
 * per drawable mesh renderer, and BuildBatches then runs three times (shadow casters, opaque,
 * transparent), each time appending to the shared instances_ array. That array is uploaded once,
 * and the batches refer to it by byte offset, so no draw may come before the upload. The shadow
 * map is drawn first because the mesh pass samples it; opaque meshes, sky, transparent meshes and
 * debug lines follow.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/GlmConvert.h"
#include "engine/render/SceneShaders.h"

namespace engine {

namespace {
// Texture units of the mesh pass: the shadow map on 0, the material's texture here.
constexpr GLint kMaterialTextureUnit = 1;

// Object placement times the shape's own offset, turn and size.
glm::mat4 ModelMatrix(const SceneObject& object, const MeshRenderer& r, Vec3 meshScale) {
  // A vertex meets these factors from last to first: sized by meshScale, turned and shifted within
  // the object, then scaled, turned and moved by the object. The offset is thus scaled as well: an
  // offset of 1 under an object scale of 2 lands 2 units away.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), ToGlm(object.Position()));
  m *= glm::mat4_cast(ToGlm(object.Rotation()));
  m = glm::scale(m, ToGlm(object.LossyScale()));
  m = glm::translate(m, ToGlm(r.offset));
  m *= glm::mat4_cast(ToGlm(r.rotation));
  return glm::scale(m, ToGlm(meshScale));
}

// The largest stretch along the model's own axes, used to grow a bounding radius: a plain scale of
// (1, 3, 2) gives 3.
float MaxColumnLength(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}
}  // namespace

glm::mat4 ViewMatrix(const RenderCamera& camera) {
  glm::vec3 eye = ToGlm(camera.position);
  glm::vec3 forward = ToGlm(camera.rotation * Vec3{0, 0, 1});
  glm::vec3 up = ToGlm(camera.rotation * Vec3{0, 1, 0});
  return glm::lookAtLH(eye, eye + forward, up);
}

glm::mat4 ProjectionMatrix(const RenderCamera& camera, float aspect) {
  // GLM takes the angle in radians, and the NO variant maps depth to -1..1, the clip range OpenGL
  // uses.
  return glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
}

SceneRenderer::~SceneRenderer() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool SceneRenderer::Init(std::string& error) {
  if (!meshProgram_.Build(shaders::kMeshVertex, shaders::kMeshFragment)) {
    error = "mesh: " + meshProgram_.Error();
    return false;
  }
  if (!depthProgram_.Build(shaders::kDepthVertex, shaders::kDepthFragment)) {
    error = "depth: " + depthProgram_.Error();
    return false;
  }
  if (!shadowMap_.Init(lighting_.shadowMapSize)) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }
  if (!sky_.Init(error) || !lines_.Init(error)) return false;
  textures_.Init();
  glGenBuffers(1, &instanceBuffer_);
  return true;
}

// Adds an item for each enabled mesh renderer on the object, so one object may yield several.
// Custom shapes without a mesh and meshes without indices are left out before any texture is
// looked up.
void SceneRenderer::AddItems(const SceneObject& object) {
  for (const auto& component : object.Components()) {
    auto* r = dynamic_cast<const MeshRenderer*>(component.get());
    if (!r || !r->Enabled()) continue;
    if (r->shape == MeshShape::Custom && !r->custom) continue;
    MeshChoice choice = ChooseMesh(*r);
    MeshLibrary::Entry& entry = meshes_.Get(choice.key, r->custom, frame_);
    if (entry.mesh->IndexCount() == 0) continue;
    const Material& m = r->material;
    Item item;
    item.entry = &entry;
    item.texture = &textures_.Get(m.texture, frame_);
    glm::mat4 model = ModelMatrix(object, *r, choice.scale);
    std::copy_n(glm::value_ptr(model), 16, item.data.model);
    std::copy_n(&m.baseColor.r, 4, item.data.color);
    item.data.emissiveShine[0] = m.emissive.r;
    item.data.emissiveShine[1] = m.emissive.g;
    item.data.emissiveShine[2] = m.emissive.b;
    // The sign carries the unlit flag: the fragment shader skips lighting when this is below zero,
    // and the clamp keeps lit materials from ever getting there.
    item.data.emissiveShine[3] = m.unlit ? -1.0f : std::clamp(m.shininess, 0.0f, 1.0f);
    item.data.textureScale[0] = m.textureScale.x;
    item.data.textureScale[1] = m.textureScale.y;
    glm::vec3 lo = ToGlm(entry.bounds.min), hi = ToGlm(entry.bounds.max);
    item.centre = glm::vec3(model * glm::vec4((lo + hi) * 0.5f, 1.0f));
    // Half the box's diagonal, scaled: a 2 x 2 x 2 box has a diagonal of 3.46, so 1.73, and a
    // largest stretch of 3 makes it 5.2.
    item.radius = glm::length(hi - lo) * 0.5f * MaxColumnLength(model);
    item.castShadow = r->castShadow && !m.unlit;
    item.transparent = m.baseColor.a < 0.999f || (m.texture && m.texture->Translucent());
    items_.push_back(item);
  }
}

void SceneRenderer::Gather(const Engine& engine) {
  items_.clear();
  for (const auto& object : engine.Objects()) {
    if (object->IsDestroying() || object->Components().empty() || !object->ActiveInHierarchy()) continue;
    AddItems(*object);
  }
}

// Filters items_ into order_, sorts it, and copies the survivors' data to the end of instances_,
// so a batch's instances lie next to each other there. The array is not cleared here, which lets
// several calls share it. A null `stats` leaves culled items uncounted, as for the shadow pass,
// whose frustum is the light's.
std::vector<SceneRenderer::Batch> SceneRenderer::BuildBatches(const Frustum& frustum, bool shadowCasters,
                                                              bool transparent, const glm::vec3& eye,
                                                              RenderStats* stats) {
  order_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    // For the shadow pass only castShadow counts and `transparent` is ignored, so a see-through
    // caster still throws a shadow.
    if (shadowCasters ? !item.castShadow : item.transparent != transparent) continue;
    if (!frustum.Intersects(item.centre, item.radius)) {
      if (stats) ++stats->culled;
      continue;
    }
    order_.push_back(i);
  }
  if (transparent) {
    // Far to near, so blending layers correctly.
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
      return glm::distance(items_[a].centre, eye) > glm::distance(items_[b].centre, eye);
    });
  } else {
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
      const Item& x = items_[a];
      const Item& y = items_[b];
      // The depth program samples no texture, so ignoring it here lets items with the same mesh
      // but different textures share one draw.
      int tx = shadowCasters ? 0 : x.texture->index, ty = shadowCasters ? 0 : y.texture->index;
      return std::tie(x.entry->index, tx) < std::tie(y.entry->index, ty);
    });
  }
  std::vector<Batch> batches;
  for (size_t i : order_) {
    const Item& item = items_[i];
    GLuint texture = shadowCasters ? 0 : item.texture->texture->Id();
    // Only neighbours merge. Transparent items keep their distance order, so meshes A, B, A make
    // three batches, while the opaque sort would bring both A's together into two.
    bool sameGroup = !batches.empty() && batches.back().mesh == item.entry->mesh.get() &&
                     batches.back().texture == texture;
    if (!sameGroup) {
      batches.push_back({item.entry->mesh.get(), texture, instances_.size() * sizeof(InstanceData), 0});
    }
    instances_.push_back(item.data);
    ++batches.back().count;
  }
  return batches;
}

// Expects `program` to be in use and culling to be enabled. A negative uniform location means the
// program lacks that uniform, which is how the depth program goes without the smoothing flag and
// texture.
void SceneRenderer::DrawBatches(ShaderProgram& program, const std::vector<Batch>& batches,
                                RenderStats& stats) {
  GLint smooth = program.Uniform("uSmooth");
  bool textured = program.Uniform("uTexture") >= 0;
  GLuint bound = 0;
  if (textured) glActiveTexture(GL_TEXTURE0 + kMaterialTextureUnit);
  for (const Batch& b : batches) {
    if (smooth >= 0) glUniform1i(smooth, b.mesh->HasNormals() ? 1 : 0);
    // Batches sorted by mesh may still repeat a texture, so it is bound only when it changes.
    if (textured && b.texture != bound) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      bound = b.texture;
    }
    if (b.mesh->DoubleSided()) glDisable(GL_CULL_FACE);
    b.mesh->DrawInstanced(instanceBuffer_, b.offset, b.count);
    // Restores culling for the next batch, which may be single-sided.
    if (b.mesh->DoubleSided()) glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
  }
  if (textured) glActiveTexture(GL_TEXTURE0);
}

// Call after shadowMap_.Fit, whose matrix is sent here. Uniform values stay with the program, so
// one call serves both the opaque and the transparent draws.
void SceneRenderer::SetMeshUniforms(const glm::mat4& viewProjection, const RenderCamera& camera) {
  ShaderProgram& p = meshProgram_;
  p.Use();
  glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(p.Uniform("uLightViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(shadowMap_.ViewProjection()));
  glUniform3fv(p.Uniform("uCameraPosition"), 1, glm::value_ptr(ToGlm(camera.position)));
  glUniform3fv(p.Uniform("uLightDirection"), 1, glm::value_ptr(lighting_.toSun));
  glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(lighting_.sunColor));
  glUniform3fv(p.Uniform("uAmbientSky"), 1, glm::value_ptr(lighting_.ambientSky));
  glUniform3fv(p.Uniform("uAmbientGround"), 1, glm::value_ptr(lighting_.ambientGround));
  glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(lighting_.skyHorizon));
  glUniform2f(p.Uniform("uFogRange"), lighting_.fogStart, lighting_.fogEnd);
  // The width of one shadow texel in texture coordinates, 1/1024 for a map of 1024; the shader
  // offsets its samples by half of it.
  glUniform1f(p.Uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowMap_.Size()));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.Texture());
  glUniform1i(p.Uniform("uShadowMap"), 0);
  glUniform1i(p.Uniform("uTexture"), kMaterialTextureUnit);
}

// Adds to `stats` without resetting it, so the caller clears it beforehand. Returns with the
// framebuffer that was bound on entry bound again for the colour passes.
void SceneRenderer::Render(const Engine& engine, const RenderCamera& camera, int width, int height,
                           bool devView, RenderStats& stats) {
  ++frame_;
  int uploads = textures_.Uploads();
  Gather(engine);
  // Uploads() is a running total and Gather's lookups are what raise it, so the difference is this
  // frame's share: 5 before and 7 after adds 2.
  stats.textureUploads += textures_.Uploads() - uploads;
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  // Past the end of the fog everything has the horizon's colour: nothing there needs drawing.
  RenderCamera view = camera;
  // With fogEnd 260 the limit is 273, so a camera reaching 400 is cut to 273 and one reaching 100
  // keeps 100. The floor of nearClip + 1 appears in both bounds, which keeps them in the order
  // std::clamp requires and the depth range non-empty.
  view.farClip = std::clamp(lighting_.fogEnd * 1.05f, view.nearClip + 1.0f,
                            std::max(camera.farClip, view.nearClip + 1.0f));
  glm::mat4 viewProjection = ProjectionMatrix(view, aspect) * ViewMatrix(view);
  glm::vec3 eye = ToGlm(camera.position);
  Frustum frustum(viewProjection);
  // Must come before the batches, since the shadow casters are culled against the matrix it sets.
  shadowMap_.Fit(camera, lighting_);

  instances_.clear();
  std::vector<Batch> shadowBatches =
      BuildBatches(Frustum(shadowMap_.ViewProjection()), true, false, eye, nullptr);
  std::vector<Batch> opaque = BuildBatches(frustum, false, false, eye, &stats);
  std::vector<Batch> transparent = BuildBatches(frustum, false, true, eye, &stats);
  for (const Batch& b : shadowBatches) stats.shadowInstances += b.count;
  for (const Batch& b : opaque) stats.instances += b.count;
  for (const Batch& b : transparent) stats.instances += b.count;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
               instances_.data(), GL_STREAM_DRAW);

  GLint target = 0;
  // The shadow pass switches framebuffers, so the caller's target is read first and bound again
  // afterwards.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  glEnable(GL_DEPTH_TEST);
  // Clearing depth obeys this mask; with writes off, old depth values would survive the clear.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  // Mirrored by the left-handed projection: outward-wound triangles arrive clockwise.
  glFrontFace(GL_CW);
  shadowMap_.BeginPass();
  // Pushes stored depths slightly away from the light so that lit surfaces do not shadow
  // themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  depthProgram_.Use();
  glUniformMatrix4fv(depthProgram_.Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(shadowMap_.ViewProjection()));
  DrawBatches(depthProgram_, shadowBatches, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  glClearColor(lighting_.skyHorizon.r, lighting_.skyHorizon.g, lighting_.skyHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetMeshUniforms(viewProjection, camera);
  DrawBatches(meshProgram_, opaque, stats);
  // Comes before the transparent meshes, which need the sky's colours already behind them to blend
  // with.
  sky_.Draw(viewProjection, eye, lighting_);
  ++stats.drawCalls;
  if (!transparent.empty()) {
    // The sky's draw may leave another program current.
    meshProgram_.Use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against opaque depth but write none, so they cannot
    // hide one another.
    glDepthMask(GL_FALSE);
    DrawBatches(meshProgram_, transparent, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  if (devView) {
    const auto& lines = engine.Debug().Lines();
    stats.drawCalls += lines_.Draw(lines, viewProjection);
    stats.debugLines += static_cast<int>(lines.size());
  }
  // Kept to the end because items_ holds pointers to library entries, which the draws above still
  // need.
  if (frame_ % 120 == 0) {
    meshes_.Collect(frame_);
    textures_.Collect(frame_);
  }
}

}  // namespace engine
