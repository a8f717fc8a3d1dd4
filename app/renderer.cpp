/*
 * Draws one frame with OpenGL from the live renderers, particle systems and sun, as the main
 * camera sees them. Render drives it: Collect turns the scene into flat lists of items, shadow
 * discs and particles, an index list is sorted over the items, and DrawItems and DrawSprites send
 * them out as instanced runs. The order is sky, opaque items, outlines, shadow discs, blended
 * items, particles, world canvases, debug lines, then screen canvases. Both instanced paths refill
 * one shared buffer, and viewProj_ carries the camera to the later passes. Init has to succeed
 * before the first Render, with a GL context current.
 */
#include "app/renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "app/gl_shaders.h"
#include "app/gl_ui_painter.h"
#include "platform/particles.h"
#include "platform/scene/game_object.h"

namespace app {
namespace {

using platform::Colour;

glm::vec3 Rgb(Colour c) {
  return {c.r, c.g, c.b};
}

// The inverse transpose keeps normals perpendicular to a surface under uneven scale: with a scale
// of (2, 1, 1) a normal's x is multiplied by 0.5, not 2. Shaders have to normalise the result.
void FillNormal(GlInstance& inst) {
  glm::mat3 n = glm::inverseTranspose(glm::mat3(inst.model));
  inst.normal0 = n[0];
  inst.normal1 = n[1];
  inst.normal2 = n[2];
}

// Surfaces with the same pattern draw in one run; the key orders them so they sit together.
bool SamePattern(const platform::Material* a, const platform::Material* b) {
  // Also covers two nulls, so unpatterned items share a run; past the next line both pointers can
  // be read. The fields are compared by value, which lets two materials with equal patterns share
  // a draw.
  if (a == b) return true;
  if (!a || !b) return false;
  return a->pattern == b->pattern && a->patternColor == b->patternColor &&
         a->patternScale == b->patternScale;
}
// The address is only a grouping key. It can differ from one program run to the next, so nothing
// visible may depend on this order.
uintptr_t PatternKey(const platform::Material* m) {
  return reinterpret_cast<uintptr_t>(m);
}

// Winding on screen: the view matrix mirrors Z, so a triangle that faces the camera in the world
// comes out clockwise.
constexpr GLenum kFrontFace = GL_CW;

}  // namespace

Renderer::Renderer() = default;

// Needs the GL context still current. A zero handle means the object was not created.
Renderer::~Renderer() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
  if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
}

bool Renderer::Init(std::string& error) {
  const std::string surfaceVertex =
      std::string(shaders::kInstancedVertexHead) + shaders::kSurfaceVertexBody;
  const std::string surfaceFragment =
      std::string(shaders::kFogFragmentHead) + shaders::kSurfaceFragmentBody;
  // The chain stops at the first program that does not build, with the reason in error, and before
  // any buffer or vertex array below is created.
  if (!surface_.Build("surface", surfaceVertex.c_str(), surfaceFragment.c_str(), error) ||
      !sprite_.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error) ||
      !sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !line_.Build("line", shaders::kLineVertex, shaders::kLineFragment, error)) {
    return false;
  }
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  // The vertex array records which buffer is bound when each attribute pointer is set, so lineVbo_
  // has to be bound first. Each vertex is 6 floats: position at byte 0, colour at byte 12, stride
  // 24. DrawDebugLines writes the same layout and can refill the buffer without setting this up
  // again.
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(float) * 6, (void*)0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(float) * 6, (void*)(sizeof(float) * 3));
  glBindVertexArray(0);
  if (!outline_.Init(error)) return false;
  spriteQuad_ = platform::ProceduralMeshes::Quad();
  ui_ = std::make_unique<GlUiPainter>();
  return ui_->Init(error);
}

// Keeps the raw mesh pointer, so the mesh must outlive this frame's DrawItems calls. The pattern
// is not a parameter; Collect sets it on items_.back() afterwards.
void Renderer::AddItem(int queue, const platform::Mesh* mesh, const glm::mat4& model,
                       glm::vec4 colour, bool unlit, bool blended,
                       const glm::vec3& cameraPosition) {
  Item item;
  item.queue = queue;
  item.mesh = mesh;
  item.unlit = unlit;
  item.blended = blended;
  item.instance.model = model;
  item.instance.colour = colour;
  FillNormal(item.instance);
  // Measured to the item's origin, not its nearest point. Opaque items skip it because the sort
  // reads depth only for blended ones.
  if (blended) item.depth = glm::distance(glm::vec3(model[3]), cameraPosition);
  items_.push_back(item);
}

// Rebuilds every per-frame list from scratch. One renderer can yield a body item, an outline, leg
// segments, a pit and a shadow disc. Render calls it before sorting, and before SetFrameUniforms,
// which reads hasPit_.
void Renderer::Collect(const glm::vec3& cameraPosition, const glm::vec3& lightDirection,
                       bool shadows, float shadowStrength) {
  items_.clear();
  outline_.Clear();
  hasPit_ = false;
  shadows_.clear();
  particles_.clear();
  for (platform::Renderer* r : platform::LiveList<platform::Renderer>::All()) {
    const platform::Mesh* mesh = r->drawnMesh();
    if (!mesh || mesh->data().Empty()) continue;
    const platform::Material* m = r->sharedMaterial();
    const int queue = m ? m->EffectiveRenderQueue() : platform::render_queue::kGeometry;
    // Skybox materials are painted by DrawSky from the render settings, not as scene meshes.
    if (m && m->shader == platform::Material::Shader::Skybox) continue;
    const glm::vec4 colour = m ? m->color.ToVec4() : glm::vec4(0.7f, 0.7f, 0.7f, 1.0f);
    const bool unlit = m && m->shader == platform::Material::Shader::Unlit;
    const bool blended = queue >= platform::render_queue::kFirstTransparent;
    const glm::mat4& model = r->transform().localToWorldMatrix();
    AddItem(queue, mesh, model, colour, unlit, blended, cameraPosition);
    // Has to follow AddItem directly, as items_.back() is still the body here; legs and pits added
    // below would take its place.
    if (m && m->pattern != platform::Material::Pattern::None && !unlit) items_.back().pattern = m;
    // A missing material counts as wanting an outline, while any alpha below 1 rules it out, even
    // in an opaque queue.
    if (!blended && !unlit && mesh->closed() && (!m || m->outline) && colour.a >= 1.0f) {
      outline_.Add(*mesh, items_.back().instance);
    }

    if (const auto& rig = mesh->rig()) {
      rig->Pose(r->pose(), segments_);
      Colour lc = rig->legColour();
      // The leg colour's alpha says how far the body colour tints it: 0 keeps the leg colour, 1
      // multiplies fully. A leg channel of 0.4 with body 0.5 and alpha 0.5 gives mix(0.4, 0.2,
      // 0.5) = 0.3.
      glm::vec3 tinted = glm::mix(Rgb(lc), Rgb(lc) * glm::vec3(colour), lc.a);
      const platform::Mesh* unit = platform::LegRig::SegmentMesh().get();
      for (const auto& s : segments_) {
        AddItem(queue, unit, model * platform::LegRig::SegmentMatrix(s),
                glm::vec4(tinted, colour.a), unlit, blended, cameraPosition);
      }
      stats_.legSegments += int(segments_.size());
    }

    if (float depth = r->pitDepth(); depth > 0) {
      hasPit_ = true;
      Pit& pit = pits_[r->id()];
      // Marks the pit as used this frame, so the sweep at the end of Collect cannot free a mesh
      // that items_ points to. An unused pit is dropped once more than 60 frames have passed.
      pit.lastUsed = frame_;
      uint64_t tv = r->transform().worldVersion();
      // The pit mesh is built in world space, so a moved ground needs a rebuild just as an edited
      // mesh or a new depth does. That is also why it is drawn with an identity matrix.
      if (!pit.mesh || pit.meshId != mesh->id() || pit.meshVersion != mesh->version() ||
          pit.transformVersion != tv || pit.depth != depth) {
        if (!pit.mesh) pit.mesh = std::make_unique<platform::Mesh>("Pit");
        platform::GroundPit::Build(*mesh, model, depth, *pit.mesh);
        pit.meshId = mesh->id();
        pit.meshVersion = mesh->version();
        pit.transformVersion = tv;
        pit.depth = depth;
      }
      AddItem(queue, pit.mesh.get(), glm::mat4(1.0f), glm::vec4(1.0f), false, false,
              cameraPosition);
    }

    // Keep this block last in the loop: its continue statements leave the whole iteration, so
    // steps added after it would be skipped for sunken or high bodies.
    if (shadows && r->castShadows && mesh->closed()) {
      // A soft dark disc on the ground under the body, pushed away from the light.
      const platform::MeshBounds& b = mesh->bounds();
      glm::vec3 centre = glm::vec3(model * glm::vec4(b.centre(), 1.0f));
      float halfHeight = glm::length(glm::vec3(model[1])) * b.size().y * 0.5f;
      float bottom = centre.y - halfHeight;
      if (bottom < -0.05f) continue;  // fallen into the ground
      float height = std::max(0.0f, bottom);
      // The disc fades with height above y = 0 and is gone at 4 units. At height 1 fade is 0.75
      // and grow below is 1.2 * 1.15 = 1.38.
      float fade = std::clamp(1.0f - height / 4.0f, 0.0f, 1.0f);
      if (fade <= 0) continue;
      glm::vec2 push(0.0f);
      // A light near the horizon, or from below, gives no push; the division would throw the disc
      // far away or the wrong way. For a light along (0.3, -1, 0.4), half height 0.5 and height 0,
      // the push is (0.09, 0.12).
      if (lightDirection.y < -0.2f) {
        push = glm::vec2(lightDirection.x, lightDirection.z) / -lightDirection.y *
               (halfHeight * 0.6f + height);
      }
      // The ellipse follows the body's turn: its axes are the body's X and Z laid flat.
      float grow = 1.2f * (1.0f + height * 0.15f);
      glm::vec3 ax(model[0]), az(model[2]);
      ax.y = 0;
      az.y = 0;
      GlInstance s;
      s.model = glm::mat4(0.0f);
      s.model[0] = glm::vec4(ax * (b.size().x * grow), 0);
      s.model[1] = glm::vec4(az * (b.size().z * grow), 0);
      s.model[2] = glm::vec4(0, 1, 0, 0);
      // The disc lies at a fixed y of 0.015, just above a ground taken to be at y = 0, whatever
      // the body's own height.
      s.model[3] = glm::vec4(centre.x + push.x, 0.015f, centre.z + push.y, 1);
      s.colour = glm::vec4(0.05f, 0.06f, 0.04f, shadowStrength * fade * colour.a);
      shadows_.push_back(s);
    }
  }

  // Particles face the camera: their quads take the camera's right and up.
  const platform::Camera* cam = platform::Camera::main();
  glm::vec3 right = cam ? cam->transform().right() : glm::vec3(1, 0, 0);
  glm::vec3 up = cam ? cam->transform().up() : glm::vec3(0, 1, 0);
  glm::vec3 fwd = glm::cross(right, up);
  for (platform::ParticleSystem* ps : platform::LiveList<platform::ParticleSystem>::All()) {
    for (const auto& p : ps->particles()) {
      float size = ps->SizeOf(p);
      GlInstance g;
      g.model[0] = glm::vec4(right * size, 0);
      g.model[1] = glm::vec4(up * size, 0);
      g.model[2] = glm::vec4(fwd, 0);
      g.model[3] = glm::vec4(p.position, 1);
      g.colour = ps->ColourOf(p).ToVec4();
      particles_.push_back(g);
    }
  }
  stats_.particles = int(particles_.size());

  // Forget pits of grounds that are gone.
  std::erase_if(pits_, [this](const auto& kv) { return frame_ - kv.second.lastUsed > 60; });
}

// Draws order_[begin, end), which must already be sorted so that items able to share a draw are
// neighbours.
void Renderer::DrawItems(size_t begin, size_t end) {
  // Upload every instance of the range in draw order, then draw runs of one mesh and state.
  upload_.clear();
  for (size_t i = begin; i < end; ++i) upload_.push_back(items_[order_[i]].instance);
  if (upload_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Capacity counts instances, not bytes, and is shared with DrawSprites. Growth at least doubles:
  // from 100, a need of 120 gives 200 and a need of 500 gives 500, so reallocations stay rare.
  if (upload_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max(upload_.size(), instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(GlInstance)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(upload_.size() * sizeof(GlInstance)),
                  upload_.data());
  surface_.Use();
  size_t i = begin;
  while (i < end) {
    // A run takes its state from its first item. Any new per-item state set below must also be
    // tested in this loop, or later items in the run would draw with the wrong value.
    const Item& first = items_[order_[i]];
    size_t j = i + 1;
    while (j < end) {
      const Item& next = items_[order_[j]];
      if (next.mesh != first.mesh || next.unlit != first.unlit || next.blended != first.blended ||
          next.queue != first.queue || !SamePattern(next.pattern, first.pattern)) {
        break;
      }
      ++j;
    }
    const GlMeshCache::Entry& e = meshes_.Get(*first.mesh);
    // The upload starts at begin, so the buffer offset is relative: with begin 10, a run at i = 14
    // starts at instance 4.
    GlMeshCache::BindInstances(e, instanceBuffer_, i - begin);
    surface_.Set("uUnlit", first.unlit ? 1 : 0);
    SetPattern(first.pattern);
    // A closed mesh hides its own back faces, so they can be culled; an open one must show from
    // both sides.
    if (first.mesh->closed()) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
    // Blended items still test depth but do not write it, so they cannot hide blended things drawn
    // after them.
    if (first.blended) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
    ++stats_.drawCalls;
    stats_.instances += int(j - i);
    i = j;
  }
  // Puts back the state the next passes expect: no culling, no blending, depth writes on.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Expects surface_ to be in use. Without a material only uPattern is reset; colour and scale keep
// the values of the previous run.
void Renderer::SetPattern(const platform::Material* m) {
  surface_.Set("uPattern", m ? int(m->pattern) : 0);
  if (!m) return;
  surface_.Set("uPatternColour", Rgb(m->patternColor));
  surface_.Set("uPatternScale", m->patternScale);
}

// Draws shadow discs and particles alike, in list order without sorting. It overwrites the start
// of the shared instance buffer, which is why DrawItems uploads again on each call.
void Renderer::DrawSprites(const std::vector<GlInstance>& sprites, float softness) {
  if (sprites.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (sprites.size() > instanceCapacity_) {
    instanceCapacity_ = std::max(sprites.size(), instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(GlInstance)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sprites.size() * sizeof(GlInstance)),
                  sprites.data());
  sprite_.Use();
  sprite_.Set("uViewProj", viewProj_);
  sprite_.Set("uSoftness", softness);
  const GlMeshCache::Entry& e = meshes_.Get(*spriteQuad_);
  GlMeshCache::BindInstances(e, instanceBuffer_, 0);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr,
                          GLsizei(sprites.size()));
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void Renderer::DrawSky(const platform::Camera& camera, const glm::mat4& viewProj,
                       const platform::RenderSettings& settings) {
  glm::vec3 top(0.33f, 0.56f, 0.9f), horizon(0.82f, 0.9f, 0.97f), bottom(0.55f, 0.6f, 0.55f);
  float exponent = 1.5f;
  if (const platform::Material* m = settings.skybox.Get()) {
    glm::vec3 tint = Rgb(m->color);
    top = Rgb(m->skyTopColor) * tint;
    horizon = Rgb(m->skyHorizonColor) * tint;
    bottom = Rgb(m->skyBottomColor) * tint;
    // The floor keeps a zero or negative exponent out of the shader.
    exponent = std::max(0.05f, m->skyExponent);
  }
  sky_.Use();
  sky_.Set("uInverseViewProj", glm::inverse(viewProj));
  sky_.Set("uCameraPosition", camera.transform().position());
  sky_.Set("uTop", top);
  sky_.Set("uHorizon", horizon);
  sky_.Set("uBottom", bottom);
  sky_.Set("uExponent", exponent);
  // The sky is drawn before the scene and leaves depth untouched, so everything later can cover
  // it. GL_LEQUAL lets fragments at the cleared depth of 1.0 pass, which GL_LESS would reject.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  // The triangle's three vertices use no attribute buffer, but a core profile still requires a
  // bound vertex array to draw.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glBindVertexArray(0);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

void Renderer::DrawDebugLines() {
  if (debugLines_.empty()) return;
  std::vector<float> data;
  // Two ends of 6 floats make 12 per segment, so 7 segments take 84 floats.
  data.reserve(debugLines_.size() * 12);
  for (const DebugSegment& l : debugLines_) {
    for (const glm::vec3& p : {l.from, l.to}) {
      data.insert(data.end(), {p.x, p.y, p.z, l.colour.x, l.colour.y, l.colour.z});
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
               GL_STREAM_DRAW);
  line_.Use();
  line_.Set("uViewProj", viewProj_);
  glBindVertexArray(lineVao_);
  // Over everything, so shapes under the ground still show.
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_LINES, 0, GLsizei(debugLines_.size() * 2));
  ++stats_.drawCalls;
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void Renderer::SetFrameUniforms(const glm::vec3& cameraPosition, const glm::vec3& lightDirection,
                                const glm::vec3& lightColour,
                                const platform::RenderSettings& settings) {
  surface_.Use();
  surface_.Set("uViewProj", viewProj_);
  surface_.Set("uCameraPosition", cameraPosition);
  surface_.Set("uLightDirection", lightDirection);
  surface_.Set("uLightColour", lightColour);
  platform::RenderSettings::Ambient a = settings.EffectiveAmbient();
  surface_.Set("uAmbientSky", Rgb(a.sky));
  surface_.Set("uAmbientEquator", Rgb(a.equator));
  surface_.Set("uAmbientGround", Rgb(a.ground));
  surface_.Set("uReflection", Rgb(settings.EffectiveReflection()));
  const OutlineFog fog = Fog(settings);
  surface_.Set("uFogMode", fog.mode);
  surface_.Set("uFogColour", fog.colour);
  // Valid only after this frame's Collect, which decides hasPit_.
  surface_.Set("uPitShade", hasPit_ ? 1.0f : 0.0f);
  surface_.Set("uFogParams", fog.params);
}

// Used for surfaces and outlines alike so both fade the same way. Mode 0 stands for fog switched
// off; params holds start, end and density in that order.
OutlineFog Renderer::Fog(const platform::RenderSettings& settings) {
  OutlineFog fog;
  fog.mode = settings.fog ? int(settings.fogMode) : 0;
  fog.colour = Rgb(settings.fogColor);
  fog.params = glm::vec3(settings.fogStartDistance, settings.fogEndDistance, settings.fogDensity);
  return fog;
}

// ui may be null. Without a main camera the scene, world canvases and debug lines are skipped, but
// screen canvases still draw over a plain background.
void Renderer::Render(int width, int height, const platform::UiDrawList* ui) {
  stats_ = {};
  ++frame_;
  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glFrontFace(kFrontFace);
  glCullFace(GL_BACK);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // glClear obeys the depth mask, so writes must be on before the clears below.
  glDepthMask(GL_TRUE);

  platform::Camera* camera = platform::Camera::main();
  if (!camera) {
    glClearColor(0.08f, 0.09f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // A window of zero height would otherwise divide by zero.
    const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
    const glm::mat4 projection = camera->projectionMatrix(aspect);
    viewProj_ = projection * camera->worldToCameraMatrix();
    const glm::vec3 eye = camera->transform().position();
    Colour bg = camera->backgroundColor;
    switch (camera->clearFlags) {
      case platform::Camera::ClearFlags::Skybox:
      case platform::Camera::ClearFlags::SolidColor:
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case platform::Camera::ClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case platform::Camera::ClearFlags::Nothing:
        break;
    }
    // The lighting of the scene being drawn, the one its main camera belongs to.
    const platform::RenderSettings& settings =
        platform::RenderSettings::Of(camera->gameObject().scene());
    if (camera->clearFlags == platform::Camera::ClearFlags::Skybox) {
      DrawSky(*camera, viewProj_, settings);
    }

    const platform::Light* sun = platform::Light::sun();
    // With no sun the direction is a stand-by that keeps the uniform a valid unit vector; the
    // light colour is then black, leaving the light's own contribution at zero.
    glm::vec3 lightDir = sun ? glm::normalize(sun->transform().forward())
                             : glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    glm::vec3 lightColour = sun ? Rgb(sun->color) * sun->intensity : glm::vec3(0.0f);
    bool shadows = sun && sun->shadows != platform::Light::Shadows::None;
    Collect(eye, lightDir, shadows, sun ? sun->shadowStrength : 0.0f);

    order_.resize(items_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Sorts indices rather than the larger items. Queue comes first, then distance for blended
    // items, while opaque ones group by mesh and pattern to lengthen the runs in DrawItems. Being
    // stable, it keeps ties in the order Collect found them.
    std::stable_sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
      const Item& x = items_[a];
      const Item& y = items_[b];
      if (x.queue != y.queue) return x.queue < y.queue;
      if (x.blended) return x.depth > y.depth;  // back to front
      if (x.mesh->id() != y.mesh->id()) return x.mesh->id() < y.mesh->id();
      return PatternKey(x.pattern) < PatternKey(y.pattern);
    });
    // Splits the sorted list in two, so outlines and shadow discs can be drawn between the opaque
    // and blended parts.
    size_t firstBlended = 0;
    while (firstBlended < order_.size() && !items_[order_[firstBlended]].blended) ++firstBlended;

    SetFrameUniforms(eye, lightDir, lightColour, settings);
    DrawItems(0, firstBlended);
    stats_.drawCalls += outline_.Draw(meshes_, viewProj_, projection, eye, Fog(settings));
    // Pulls the discs slightly towards the camera in depth, so they do not flicker against the
    // ground they almost touch.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    // Hard shadows get a softness of 0.25, others 0.75. Without a sun shadows_ is empty and the
    // call returns at once.
    DrawSprites(shadows_, sun && sun->shadows == platform::Light::Shadows::Hard ? 0.25f : 0.75f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    SetFrameUniforms(eye, lightDir, lightColour, settings);
    DrawItems(firstBlended, order_.size());
    DrawSprites(particles_, 0.9f);

    if (ui) {
      for (const platform::UiCanvasDraw& c : ui->canvases) {
        // World canvases go through the camera while the depth test is on, unlike the screen
        // canvases below.
        if (c.worldSpace) ui_->DrawCanvas(*ui, c, viewProj_ * c.unitToWorld, true);
      }
    }
    DrawDebugLines();
  }

  if (ui) {
    glDisable(GL_DEPTH_TEST);
    for (const platform::UiCanvasDraw& c : ui->canvases) {
      if (c.worldSpace) continue;
      // Maps canvas units from the bottom left corner to clip space, x = 2 * px / width - 1. On an
      // 800 by 600 canvas the point (400, 600) lands at (0, 1). The lower limit of 1 avoids
      // dividing by zero on an empty canvas.
      glm::mat4 ortho(1.0f);
      ortho[0][0] = 2.0f / std::max(c.size.x, 1.0f);
      ortho[1][1] = 2.0f / std::max(c.size.y, 1.0f);
      ortho[3] = glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f);
      ui_->DrawCanvas(*ui, c, ortho, false);
    }
    glEnable(GL_DEPTH_TEST);
  }
  // Reads ui_ even when no draw list was passed, so Init must have created it.
  stats_.drawCalls += ui_->drawCalls();
  // Comes after the frame's last meshes_.Get.
  meshes_.EndFrame();
}

}  // namespace app
