/*
 * Holds the GLSL text that is handed to the driver at run time. The instanced and fog heads carry
 * the #version line, which must come first in a source, so the surface bodies are appended to them
 * and cannot compile alone; the other strings are complete shaders. Each vertex shader's outputs
 * must match its fragment shader's inputs by name and type. A mat4 attribute fills four locations,
 * so iModel takes 3 to 6 and iNormal0 starts at 7. The surface shader applies mottle and pattern,
 * then light, then pit darkening, and fog last.
 */
#pragma once
// The renderer's GLSL 3.30 sources.

namespace app::shaders {

// Lit and unlit surfaces, instanced. Vertex colour alpha says how much the instance colour tints
// the vertex colour (see platform/rendering/mesh.h).
// The head of every vertex shader that draws instanced meshes: the mesh's attributes and the
// per-instance model matrix, normal matrix and colour (app/gl_mesh_cache.cpp binds them).
inline constexpr const char* kInstancedVertexHead = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColour;
)";

// The head of every fragment shader that fades into the scene's fog, so each pass fogs alike.
inline constexpr const char* kFogFragmentHead = R"(#version 330 core
uniform int uFogMode;  // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColour;
uniform vec3 uFogParams;  // start, end, density
vec3 Fog(vec3 colour, float distance) {
  float f = 1.0;
  if (uFogMode == 1) f = clamp((uFogParams.y - distance) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) f = exp(-uFogParams.z * distance);
  if (uFogMode == 3) { float d = uFogParams.z * distance; f = exp(-d * d); }
  return mix(uFogColour, colour, f);
}
)";

// Follows kInstancedVertexHead.
inline constexpr const char* kSurfaceVertexBody = R"(uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vec3 tinted = aColour.rgb * iColour.rgb;
  vColour = vec4(mix(aColour.rgb, tinted, aColour.a), iColour.a);
  gl_Position = uViewProj * world;
}
)";

// Follows kFogFragmentHead.
inline constexpr const char* kSurfaceFragmentBody = R"(in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uReflection;
uniform int uUnlit;
uniform float uPitShade;  // 1 while a ground has a pit: what is below y = 0 darkens with depth
uniform int uPattern;  // 0 none, 1 mowed stripes, 2 tiles, 3 check (platform/rendering/material.h)
uniform vec3 uPatternColour;
uniform float uPatternScale;
out vec4 fragColour;

// Smooth value noise, for the grain of large flat surfaces.
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}

// A band of a square wave: 1 on the second half of each unit of x, its edges smoothed over a
// pixel or two so far stripes blend instead of shimmering.
float Band(float x, float soft) {
  float aa = max(fwidth(x) * soft, 1e-4);
  float t = abs(fract(x) - 0.5) * 2.0;  // 1 at the cell's edges, 0 at its middle
  return smoothstep(0.5 - aa, 0.5 + aa, t);
}

// Small flowers and clover leaves dotted over a lawn, one chance in a few per cell.
vec3 LawnDecals(vec3 base, vec2 p, vec3 petal) {
  const float cellSize = 1.7;
  vec2 cell = floor(p / cellSize);
  float pick = Hash(cell);
  vec2 centre = (cell + 0.25 + 0.5 * vec2(Hash(cell + 17.3), Hash(cell + 41.9))) * cellSize;
  vec2 d = p - centre;
  float r = length(d);
  float a = atan(d.y, d.x) + pick * 6.2832;
  if (pick < 0.16) {
    if (r < 0.035) return vec3(0.98, 0.78, 0.18);                      // the flower's heart
    if (r < 0.11 * (0.55 + 0.45 * abs(cos(2.5 * a)))) return petal;   // five petals
  } else if (pick < 0.34) {
    float leaf = 0.075 * (0.6 + 0.4 * abs(cos(1.5 * a)));            // three round leaves
    if (r < leaf) return base * vec3(0.62, 0.78, 0.6);
  }
  return base;
}

vec3 Pattern(vec3 base, vec2 p) {
  float s = max(uPatternScale, 0.01);
  if (uPattern == 1) {
    base *= mix(0.94, 1.05, Band(p.x / (2.0 * s), 3.0));
    return LawnDecals(base, p, uPatternColour);
  }
  if (uPattern == 2) {
    vec2 g = p / s;
    vec2 f = abs(fract(g) - 0.5);  // 0.5 at the grout
    float edge = 0.5 - max(f.x, f.y);  // tile units from the nearest grout line
    float grout = 0.028 / s;
    float aa = max(fwidth(edge), 1e-4);
    vec3 tile = base * (0.95 + 0.08 * Hash(floor(g))) * mix(0.9, 1.0, smoothstep(grout, grout + 0.06, edge));
    return mix(uPatternColour, tile, smoothstep(grout - aa, grout + aa, edge));
  }
  if (uPattern == 3) {
    float k = (Band(p.x / (2.0 * s), 1.5) + Band(p.y / (2.0 * s), 1.5)) * 0.5;
    // A faint weave, so the cloth is not flat paint.
    base *= 0.96 + 0.04 * Noise(p * 9.0);
    return mix(base, uPatternColour * (0.96 + 0.04 * Noise(p * 9.0)), k);
  }
  return base;
}

void main() {
  vec3 base = vColour.rgb;
  vec3 toEye = uCameraPosition - vWorld;
  float distance = length(toEye);
  vec3 colour = base;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = toEye / max(distance, 1e-5);
    vec3 l = -uLightDirection;
    // Ground-facing surfaces get a faint mottle, so a lawn reads as grass and not as paint.
    if (n.y > 0.95) {
      base *= 0.93 + 0.1 * Noise(vWorld.xz * 0.8) + 0.05 * Noise(vWorld.xz * 3.1);
      if (uPattern != 0) base = Pattern(base, vWorld.xz);
    }
    // Wrapped diffuse keeps the shadow side soft, as a garden under a bright sky looks.
    float diffuse = max((dot(n, l) + 0.3) / 1.3, 0.0);
    vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                              : mix(uAmbientEquator, uAmbientGround, -n.y);
    float specular = pow(max(dot(n, normalize(l + v)), 0.0), 40.0) * 0.18;
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    colour = base * (ambient + uLightColour * diffuse) + uLightColour * specular + uReflection * fresnel * 0.35;
  }
  colour *= mix(1.0, 0.12, uPitShade * clamp(-vWorld.y / 1.2, 0.0, 1.0));
  fragColour = vec4(Fog(colour, distance), vColour.a);
}
)";

// Soft round sprites: blob shadows on the ground and particles facing the camera. The quad's
// local XY (-0.5..0.5) gives the distance from its centre.
inline constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
layout(location = 10) in vec4 iColour;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec4 vColour;
void main() {
  vLocal = aPosition.xy * 2.0;
  vColour = iColour;
  gl_Position = uViewProj * (iModel * vec4(aPosition, 1.0));
}
)";

// vLocal is twice the quad's local position, so r is 1 on the circle that touches the quad's sides
// and about 1.41 at its corners, which are discarded. With uSoftness 0.5 the sprite keeps its full
// alpha up to r = 0.5, has half of it at 0.75 and none at 1. uSoftness must be above 0, because
// smoothstep is undefined when its two edges are equal. The fade touches only alpha and leaves the
// colour unmultiplied, so the sprite needs blending by source alpha to look soft.
inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColour;
uniform float uSoftness;  // share of the radius over which the edge fades
out vec4 fragColour;
void main() {
  float r = length(vLocal);
  if (r > 1.0) discard;
  float a = 1.0 - smoothstep(1.0 - uSoftness, 1.0, r);
  fragColour = vec4(vColour.rgb, vColour.a * a);
}
)";

// The sky: a full-screen triangle at the far plane, coloured by the height of the view ray.
inline constexpr const char* kSkyVertex = R"(#version 330 core
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
out vec2 vNdc;
void main() {
  vNdc = corners[gl_VertexID];
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec4 fragColour;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float y = dir.y;
  vec3 c;
  if (y >= 0.0) c = mix(uHorizon, uTop, 1.0 - pow(1.0 - y, uExponent));
  else c = mix(uHorizon, uBottom, 1.0 - pow(1.0 + y, uExponent));
  fragColour = vec4(c, 1.0);
}
)";

// Debug lines, coloured per vertex.
inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColour;
uniform mat4 uViewProj;
out vec3 vColour;
void main() {
  vColour = aColour;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The colour arrives interpolated between the line's two ends, so ends of different colours give a
// gradient. Alpha is fixed at 1, and neither light nor fog is applied, so a line keeps its colour
// at any distance. Its vertex shader reads world positions directly, without a model matrix, and
// takes the colour from location 1, where the instanced meshes have their normal; the two layouts
// therefore cannot share one vertex array setup.
inline constexpr const char* kLineFragment = R"(#version 330 core
in vec3 vColour;
out vec4 fragColour;
void main() { fragColour = vec4(vColour, 1.0); }
)";

// UI quads and text. uKind 0: a sprite (RGBA), 1: text (the red channel is coverage). A radial
// fill discards what lies outside the swept angle.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
// x: radial amount (or -1), y: start angle (text: the distance field's edge), z: direction
layout(location = 3) in vec4 aFill;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColour;
out vec4 vFill;
void main() {
  vUv = aUv;
  vColour = aColour;
  vFill = aFill;
  gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

// vFill.x at or above 0 turns on the radial cut, which measures angles about UV (0.5, 0.5) and so
// expects a quad spanning the whole texture. With amount 0.25, start 0 and direction 1, the right
// side sits at a quarter turn, just inside the sweep; the left side, at -90 degrees, wraps to
// three quarters and is discarded. Direction -1 mirrors the sweep. Text passes -1 in vFill.x,
// which frees vFill.y to carry its edge. The floor of 0.004 keeps the two smoothstep edges apart
// where the field is flat and fwidth is 0.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec4 vFill;
uniform sampler2D uTexture;
uniform int uKind;
out vec4 fragColour;
void main() {
  if (vFill.x >= 0.0) {
    vec2 d = vUv - vec2(0.5);
    float angle = atan(d.x, d.y);  // 0 at the top, growing clockwise
    float swept = mod((angle - vFill.y) * vFill.z, 6.28318530718);
    if (swept > vFill.x * 6.28318530718) discard;
  }
  vec4 t = texture(uTexture, vUv);
  if (uKind == 1) {
    // Text: the texture is a distance field and vFill.y the edge to draw, smoothed over about
    // one pixel of the screen.
    float w = max(fwidth(t.r) * 0.75, 0.004);
    t = vec4(1.0, 1.0, 1.0, smoothstep(vFill.y - w, vFill.y + w, t.r));
  }
  fragColour = t * vColour;
  if (fragColour.a <= 0.002) discard;
}
)";

}  // namespace app::shaders
