/*
 * Resolves a material's draw queue, duplicates its values and binds them to their names in asset
 * files.
 */
#include "platform/rendering/material.h"

namespace platform {

// Any queue of zero or more wins over the shader's. A Lit material set to 3002 therefore counts as
// transparent(), although its shader alone would give 2000.
int Material::EffectiveRenderQueue() const {
  if (renderQueue >= 0) return renderQueue;
  switch (shader) {
    case Shader::Skybox:
      return render_queue::kBackground;
    case Shader::Transparent:
      return render_queue::kTransparent;
    case Shader::Lit:
    case Shader::Unlit:
      break;
  }
  return render_queue::kGeometry;
}

// Values are copied one by one into a default material, so a new field must be added here too or
// copies will silently keep its default. Nothing held by the DataAsset base is carried over.
std::unique_ptr<Material> Material::Copy() const {
  auto m = std::make_unique<Material>();
  m->shader = shader;
  m->color = color;
  m->renderQueue = renderQueue;
  m->skyTopColor = skyTopColor;
  m->skyHorizonColor = skyHorizonColor;
  m->skyBottomColor = skyBottomColor;
  m->skyExponent = skyExponent;
  m->pattern = pattern;
  m->patternColor = patternColor;
  m->patternScale = patternScale;
  m->outline = outline;
  return m;
}

void Material::Fields(FieldList<Material>& f) {
  f.Add("shader", &Material::shader,
        {{"Lit", Shader::Lit},
         {"Unlit", Shader::Unlit},
         {"Transparent", Shader::Transparent},
         {"Skybox", Shader::Skybox}});
  f.Add("color", &Material::color);
  f.Add("renderQueue", &Material::renderQueue);
  f.Add("skyTopColor", &Material::skyTopColor);
  f.Add("skyHorizonColor", &Material::skyHorizonColor);
  f.Add("skyBottomColor", &Material::skyBottomColor);
  f.Add("skyExponent", &Material::skyExponent);
  f.Add("pattern", &Material::pattern,
        {{"None", Pattern::None},
         {"MowedStripes", Pattern::MowedStripes},
         {"Tiles", Pattern::Tiles},
         {"Check", Pattern::Check}});
  f.Add("patternColor", &Material::patternColor);
  f.Add("patternScale", &Material::patternScale);
  f.Add("outline", &Material::outline);
}

}  // namespace platform
