#pragma once
// What one rendered frame cost.

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;        // mesh instances drawn in the main view
  int culled = 0;           // mesh instances outside the view
  int shadowInstances = 0;  // instances drawn into the shadow map
  int debugLines = 0;
  int canvasQuads = 0;
  int textureUploads = 0;  // material textures sent to the GPU this frame
};

}  // namespace engine
