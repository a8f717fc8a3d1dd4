#pragma once
// A material: how a surface is drawn. A data asset (content/assets/<path>.json, shared by every
// renderer that names it); a renderer can also make its own copy to change (MeshRenderer::
// material()).
//
// Render queue: surfaces are drawn in ascending queue order, opaque ones (below 2500) first.
// -1 takes the shader's queue: 1000 for Skybox, 2000 for Lit and Unlit, 3000 for Transparent. The
// hole's mask moves its material to 3002 so it draws after the ground.
//
// Shaders: Lit (the directional light, the ambient colours and fog), Unlit (colour and fog only),
// Transparent (Lit, blended by the colour's alpha), Skybox (a sky for RenderSettings::skybox: a
// vertical gradient from skyTopColor through skyHorizonColor to skyBottomColor, the horizon band
// as sharp as skyExponent says, tinted by color).
//
// Surface pattern: a lit surface can carry a pattern laid out in world space on its faces that
// look up, so a ground reads as lawn, floor or cloth however its mesh is cut: MowedStripes (bands
// along Z, alternately lighter and darker, each patternScale wide, with small flowers and clover
// dotted over them in patternColor), Tiles (squares patternScale wide, grout lines in
// patternColor), Check (a gingham check of patternScale squares, patternColor where bands cross,
// half of it where one band runs). Outline: closed opaque surfaces get a dark outline around
// their silhouette; grounds and walls the camera looks across turn it off.

#include <memory>

#include "platform/content/data_asset.h"
#include "platform/content/field_list.h"
#include "platform/curve/colour.h"

namespace platform {

namespace render_queue {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
// Queues from here on are drawn after every opaque surface, blended.
inline constexpr int kFirstTransparent = 2500;
}  // namespace render_queue

class Material : public DataAsset {
  SINKHOLE_DATA_ASSET(Material)
 public:
  enum class Shader { Lit, Unlit, Transparent, Skybox };
  enum class Pattern { None, MowedStripes, Tiles, Check };

  Shader shader = Shader::Lit;
  Colour color = Colour::White();
  int renderQueue = -1;
  Colour skyTopColor{0.33f, 0.56f, 0.9f, 1.0f};
  Colour skyHorizonColor{0.82f, 0.9f, 0.97f, 1.0f};
  Colour skyBottomColor{0.55f, 0.6f, 0.55f, 1.0f};
  float skyExponent = 1.5f;
  Pattern pattern = Pattern::None;
  Colour patternColor{0.2f, 0.2f, 0.2f, 1.0f};
  float patternScale = 1.0f;
  bool outline = true;

  // The queue the surface draws in: renderQueue, or the shader's when it is -1.
  int EffectiveRenderQueue() const;
  bool transparent() const { return EffectiveRenderQueue() >= render_queue::kFirstTransparent; }

  // A new material with the same values, for code that makes its materials itself.
  std::unique_ptr<Material> Copy() const;

  static void Fields(FieldList<Material>& f);
};

// A reflection source. There are no cube textures: the colour it stands for is the average the
// environment would reflect, and surfaces pick it up at grazing angles.
class Cubemap : public DataAsset {
  SINKHOLE_DATA_ASSET(Cubemap)
 public:
  Colour color{0.5f, 0.55f, 0.6f, 1.0f};
  static void Fields(FieldList<Cubemap>& f) { f.Add("color", &Cubemap::color); }
};

}  // namespace platform
