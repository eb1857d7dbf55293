/*
 * Holds the GLSL ES 3.00 sources for meshes, shadow depth, sky and coloured lines. The mesh shader
 * projects each vertex for both camera and light, and its fragment stage averages four shadow
 * comparisons, so three lit out of four give 0.75. The sky finds its ground by dividing eye height
 * by the ray's fall: 10 above it with a fall of 0.1 is 100 away. Meshes and ground square the same
 * fog factor: at distance 160 in a range of 60 to 260 it is 0.5, giving 0.25. Attribute locations
 * and uniform names must match the C++ side.
 */
#include "engine/render/SceneShaders.h"

namespace engine::shaders {

// A mat4 attribute occupies four locations, so aModel takes 3 to 6 and the next input starts at 7.
// The transposed inverse keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
// turns (1, 1, 0) into (0.5, 1, 0), which the fragment stage normalises. Without uSmooth the
// normal is zero and must not be normalised; the fragment stage then takes the face's direction
// from position derivatives instead. vShadow is passed on undivided, and the fragment stage
// divides by w and maps -1..1 to 0..1 before sampling the shadow map.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aInstanceColor;
layout(location = 8) in vec4 aEmissive;
layout(location = 9) in vec2 aUv;
layout(location = 10) in vec2 aTextureScale;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform bool uSmooth;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmissive;
out vec4 vShadow;
out vec2 vUv;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uSmooth ? transpose(inverse(mat3(aModel))) * aNormal : vec3(0.0);
  vColor = aColor * aInstanceColor;
  vEmissive = aEmissive;
  vUv = aUv * aTextureScale;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Flat shading from screen-space derivatives (the low-poly look), a sun with a shadow map,
// hemisphere ambient, a soft highlight and distance fog that fades into the sky's horizon.
// The material's texture (white when it has none) multiplies the vertex and base colours.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmissive;
in vec4 vShadow;
in vec2 vUv;
uniform bool uSmooth;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform sampler2D uTexture;
out vec4 outColor;

float Sunlight() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float d = p.z - 0.0015;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, d));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, d));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, d));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, d));
  return s * 0.25;
}

void main() {
  vec3 toEye = uCameraPosition - vWorld;
  vec4 albedo = vColor * texture(uTexture, vUv);
  vec3 color;
  if (vEmissive.w < 0.0) {
    color = albedo.rgb + vEmissive.rgb;
  } else {
    vec3 n = uSmooth ? normalize(vNormal) : normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 v = normalize(toEye);
    if (dot(n, v) < 0.0) n = -n;
    float lambert = max(dot(n, uLightDirection), 0.0);
    float sun = lambert > 0.0 ? Sunlight() * lambert : 0.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float shine = clamp(vEmissive.w, 0.0, 1.0);
    vec3 h = normalize(uLightDirection + v);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 80.0, shine)) * shine * (sun > 0.0 ? 1.0 : 0.0);
    color = albedo.rgb * (ambient + uLightColor * sun) + uLightColor * spec * 0.6 + vEmissive.rgb;
  }
  float fog = clamp((length(toEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  outColor = vec4(mix(color, uFogColor, fog * fog), albedo.a);
}
)";

// Reads position and model matrix at the same locations as the mesh shader, so the same mesh and
// instance buffers serve both passes. Its uViewProjection is given the light's matrix, and the
// position must be computed as for vShadow, or shadows would drift from their casters.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Writes no colour: the depth stored by the rasteriser is the pass's whole result.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A full-screen triangle at the far plane; the colour follows the view ray's height.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vRay;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - uCameraPosition;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Above the horizon a gradient; below it a ground plane at uGroundHeight, found along the view
// ray, with a faint large checker for a sense of speed and the meshes' fog towards the horizon.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vRay;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGroundColor;
uniform float uGroundHeight;
uniform vec2 uFogRange;
out vec4 outColor;
void main() {
  vec3 ray = normalize(vRay);
  float h = ray.y;
  float above = uCameraPosition.y - uGroundHeight;
  if (h >= -0.0005 || above <= 0.0) {
    float t = pow(clamp(max(h, 0.0) / 0.45, 0.0, 1.0), 0.75);
    outColor = vec4(mix(uSkyHorizon, uSkyTop, t), 1.0);
    return;
  }
  float distance = above / -h;
  vec2 p = uCameraPosition.xz + ray.xz * distance;
  vec2 cell = p / 16.0;
  vec2 w = max(fwidth(cell), vec2(1e-4));
  vec2 edge = clamp(abs(fract(cell) - 0.5) * 2.0 / (w * 2.0 + 1e-4), 0.0, 1.0);
  vec2 band = sign(fract(cell) - 0.5) * edge;
  float check = mix(0.5, band.x * band.y * 0.5 + 0.5, clamp(1.0 - max(w.x, w.y) * 4.0, 0.0, 1.0));
  vec3 ground = uGroundColor * mix(0.965, 1.025, check);
  float fog = clamp((distance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  outColor = vec4(mix(ground, uSkyHorizon, fog * fog), 1.0);
}
)";

// Positions are already in world space, so there is no model matrix.
const char* const kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Lines take their vertex colour as it is, with neither light nor fog, so they stay readable at
// any distance.
const char* const kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

}  // namespace engine::shaders
