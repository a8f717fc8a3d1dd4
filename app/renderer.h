#pragma once
// Draws the active scene as its main camera sees it, then the UI, into the current GL context.
//
// Order of a frame: the sky (a gradient from the scene's skybox, or the camera's colour), then
// every surface below queue 2500 in queue order (instanced by mesh; a ground with a pit gets its
// dark walls and floor with it), the outlines of closed opaque bodies (gl_outline.h), the blob
// shadows under bodies, the blended surfaces from queue 2500 up in queue order and back to front,
// the particles, the world-space UI panels, debug lines and last the screen-space UI.
//
// The ground is taken to be at y = 0 for blob shadows: a body casts one while it stands on or
// above it, and none once it has fallen below. While a ground shows a pit, whatever is below
// y = 0 darkens with depth, so a body that drops into the hole sinks into the dark.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl_mesh_cache.h"
#include "app/gl_outline.h"
#include "app/gl_program.h"
#include "platform/rendering.h"
#include "platform/ui/ui_draw_list.h"

namespace app {

class GlUiPainter;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int legSegments = 0;
  int particles = 0;
};

struct DebugSegment {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  glm::vec3 colour{1.0f};
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL 3.3 core context; false with one line in `error` when shaders fail.
  bool Init(std::string& error);

  // Draws a frame of `width` x `height` pixels. `ui` may be null.
  void Render(int width, int height, const platform::UiDrawList* ui);

  // Lines drawn over the scene this frame and every frame after, until replaced.
  void SetDebugLines(std::vector<DebugSegment> lines) { debugLines_ = std::move(lines); }

  const RenderStats& stats() const { return stats_; }

 private:
  struct Item {
    int queue = 0;
    const platform::Mesh* mesh = nullptr;
    bool unlit = false;
    bool blended = false;
    // The material, when it lays a pattern on the surface.
    const platform::Material* pattern = nullptr;
    float depth = 0;  // distance to the camera, for blended ones
    GlInstance instance;
  };
  struct Pit {
    std::unique_ptr<platform::Mesh> mesh;
    uint64_t meshId = 0;
    uint32_t meshVersion = 0;
    uint64_t transformVersion = 0;
    float depth = 0;
    uint64_t lastUsed = 0;
  };

  void Collect(const glm::vec3& cameraPosition, const glm::vec3& lightDirection, bool shadows,
               float shadowStrength);
  void AddItem(int queue, const platform::Mesh* mesh, const glm::mat4& model, glm::vec4 colour,
               bool unlit, bool blended, const glm::vec3& cameraPosition);
  void DrawItems(size_t begin, size_t end);
  void SetPattern(const platform::Material* pattern);
  static OutlineFog Fog(const platform::RenderSettings& settings);
  void DrawSprites(const std::vector<GlInstance>& sprites, float softness);
  void DrawSky(const platform::Camera& camera, const glm::mat4& viewProj,
               const platform::RenderSettings& settings);
  void DrawDebugLines();
  void SetFrameUniforms(const glm::vec3& cameraPosition, const glm::vec3& lightDirection,
                        const glm::vec3& lightColour, const platform::RenderSettings& settings);

  GlProgram surface_, sprite_, sky_, line_;
  GlMeshCache meshes_;
  GlOutline outline_;
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint emptyVao_ = 0;
  GLuint lineVao_ = 0, lineVbo_ = 0;
  std::unique_ptr<GlUiPainter> ui_;
  std::shared_ptr<platform::Mesh> spriteQuad_;

  glm::mat4 viewProj_{1.0f};
  std::vector<Item> items_;
  std::vector<size_t> order_;
  std::vector<GlInstance> upload_;
  std::vector<GlInstance> shadows_;
  std::vector<GlInstance> particles_;
  std::vector<platform::LegRig::Segment> segments_;
  std::unordered_map<platform::ObjectId, Pit, platform::ObjectIdHash> pits_;
  std::vector<DebugSegment> debugLines_;
  uint64_t frame_ = 0;
  bool hasPit_ = false;
  RenderStats stats_;
};

}  // namespace app
