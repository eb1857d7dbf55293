/*
 * Draws the sky as a single triangle without vertex buffers, colouring it from the scene lighting.
 * Init builds the program and must succeed before Draw, which passes the inverse view-projection
 * matrix to the shader, draws, and then sets the depth state back for later passes.
 */
#include "engine/render/SkyPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/SceneShaders.h"

namespace engine {

SkyPass::~SkyPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyPass::Init(std::string& error) {
  if (!program_.Build(shaders::kSkyVertex, shaders::kSkyFragment)) {
    error = "sky: " + program_.Error();
    return false;
  }
  glGenVertexArrays(1, &vao_);
  return true;
}

void SkyPass::Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
                   const SceneLighting& lighting) {
  program_.Use();
  glm::mat4 inverse = glm::inverse(viewProjection);
  glUniformMatrix4fv(program_.Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(program_.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
  glUniform3fv(program_.Uniform("uSkyTop"), 1, glm::value_ptr(lighting.skyTop));
  glUniform3fv(program_.Uniform("uSkyHorizon"), 1, glm::value_ptr(lighting.skyHorizon));
  glUniform3fv(program_.Uniform("uGroundColor"), 1, glm::value_ptr(lighting.groundColor));
  glUniform1f(program_.Uniform("uGroundHeight"), lighting.groundHeight);
  glUniform2f(program_.Uniform("uFogRange"), lighting.fogStart, lighting.fogEnd);
  glDepthMask(GL_FALSE);
  // Lets fragments at exactly the cleared depth pass, which GL_LESS would reject.
  glDepthFunc(GL_LEQUAL);
  GLboolean culling = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Depth testing ends at GL_LESS with writes on, whatever was set before; only culling returns to
  // the caller's setting.
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  if (culling) glEnable(GL_CULL_FACE);
}

}  // namespace engine
