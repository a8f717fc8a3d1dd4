/*
 * Draws outlines as inflated hulls: each queued instance is drawn again, pushed outward and with
 * its front faces culled, so that a dark rim shows around the object. Draw sorts the queue by
 * mesh, uploads the instances in that order and issues one instanced call per run of the same
 * mesh. Hard chooses for each mesh whether vertices move along their normals or out from the
 * centre of its bounds. Init must have succeeded before Draw, which reads the queue but does not
 * empty it.
 */
#include "app/gl_outline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/gl_shaders.h"

namespace app {
namespace {

// Follows shaders::kInstancedVertexHead.
constexpr const char* kVertexBody = R"(uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uWidth;  // world units per unit of distance from the eye
uniform float uFlat;   // 1 for a projection without perspective: the width is not scaled
uniform int uFromCentre;
uniform vec3 uCentre;
uniform vec3 uHalf;
out vec3 vWorld;
out vec3 vColour;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 dir;
  if (uFromCentre == 1) {
    // Each coordinate as a share of the half size: a face moves out by the full width, a corner
    // along the diagonal, so the hull of a box stays closed.
    vec3 d = (aPosition - uCentre) / max(uHalf, vec3(1e-5));
    dir = normalize(iModel[0].xyz) * d.x + normalize(iModel[1].xyz) * d.y +
          normalize(iModel[2].xyz) * d.z;
  } else {
    dir = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  }
  float dist = length(world.xyz - uEye);
  world.xyz += dir * uWidth * mix(dist, 1.0, uFlat);
  vWorld = world.xyz;
  vec3 tinted = mix(aColour.rgb, aColour.rgb * iColour.rgb, aColour.a);
  vColour = tinted * 0.28 + vec3(0.03, 0.025, 0.02);
  gl_Position = uViewProj * world;
}
)";

// Follows shaders::kFogFragmentHead.
constexpr const char* kFragmentBody = R"(
in vec3 vWorld;
in vec3 vColour;
uniform vec3 uEye;
out vec4 fragColour;
void main() {
  fragColour = vec4(Fog(vColour, length(uEye - vWorld)), 1.0);
}
)";

// The outline's width as a share of the viewport's height: about three pixels on a 960-pixel
// phone screen.
constexpr float kWidthOfHeight = 0.003f;

// A small grid cell; positions that round to the same cell are treated as one point.
struct CellKey {
  int x, y, z;
  bool operator==(const CellKey&) const = default;
};
struct CellHash {
  size_t operator()(const CellKey& k) const {
    // The casts come before the products, so negative coordinates wrap as unsigned values instead
    // of overflowing an int. Colliding cells are still told apart by the equality test.
    return size_t(k.x) * 73856093u ^ size_t(k.y) * 19349663u ^ size_t(k.z) * 83492791u;
  }
};

}  // namespace

GlOutline::~GlOutline() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool GlOutline::Init(std::string& error) {
  // The bodies use names they do not declare, such as iModel, aNormal and Fog, so the heads must
  // come first.
  const std::string vertex = std::string(shaders::kInstancedVertexHead) + kVertexBody;
  const std::string fragment = std::string(shaders::kFogFragmentHead) + kFragmentBody;
  if (!program_.Build("outline", vertex.c_str(), fragment.c_str(), error)) return false;
  glGenBuffers(1, &buffer_);
  return true;
}

// Looks for a point where normals disagree. At a cube's corner (1,0,0) and (0,1,0) have a dot
// product of 0, so the cube is hard: pushed along those normals its faces would part and leave
// gaps in the hull. The limit of 0.9 is about 26 degrees between unit normals. A mesh without
// normals is not hard.
bool GlOutline::HasHardEdges(const platform::Mesh& mesh) {
  const auto& positions = mesh.data().vertices;
  const auto& normals = mesh.normals();
  // A ten-thousandth of the bounds' diagonal, so a diagonal of 20 gives cells of 0.002. The lower
  // limit keeps the division below from meeting zero on a mesh with no extent.
  const float cell = std::max(1e-4f, glm::length(mesh.bounds().size()) * 1e-4f);
  std::unordered_map<CellKey, glm::vec3, CellHash> seen;
  seen.reserve(positions.size());
  for (size_t i = 0; i < positions.size() && i < normals.size(); ++i) {
    glm::vec3 p = positions[i] / cell;
    CellKey key{int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z))};
    // emplace keeps the first normal found in a cell, and later ones are compared with that one
    // alone.
    auto [it, fresh] = seen.emplace(key, normals[i]);
    if (!fresh && glm::dot(it->second, normals[i]) < 0.9f) return true;
  }
  return false;
}

bool GlOutline::Hard(const platform::Mesh& mesh) {
  // Generated meshes come and go; a table that only grows would keep every one of them.
  if (shapes_.size() > 1024) shapes_.clear();
  Shape& s = shapes_[mesh.id()];
  // The scan visits every vertex in the worst case, so its answer is kept until the mesh's version
  // changes.
  if (s.version != mesh.version()) {
    s.version = mesh.version();
    s.hard = HasHardEdges(mesh);
  }
  return s.hard;
}

int GlOutline::Draw(GlMeshCache& meshes, const glm::mat4& viewProj, const glm::mat4& projection,
                    const glm::vec3& eye, const OutlineFog& fog) {
  if (queued_.empty()) return 0;
  // Sorts indices, leaving the queue itself untouched. upload_ follows the same order, so place i
  // in order_ is also instance i in the buffer, which the draw loop relies on.
  order_.resize(queued_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(),
            [this](size_t a, size_t b) { return queued_[a].mesh->id() < queued_[b].mesh->id(); });
  upload_.clear();
  for (size_t i : order_) upload_.push_back(queued_[i].instance);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (upload_.size() > capacity_) {
    // At least doubles, so a slowly growing queue seldom reallocates: from 100, a need for 130
    // gives 200 and a need for 500 gives 500. The null pointer only reserves storage; the next
    // call fills it.
    capacity_ = std::max(upload_.size(), capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(GlInstance)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(upload_.size() * sizeof(GlInstance)),
                  upload_.data());

  // projection[1][1] is 1 / tan(half the vertical field of view), or 1 / half the height seen
  // by a projection without perspective (whose [3][3] is 1).
  const bool flat = projection[3][3] != 0.0f;
  program_.Use();
  program_.Set("uViewProj", viewProj);
  program_.Set("uEye", eye);
  // At distance d a perspective view is 2d / projection[1][1] high, so this is the width for each
  // unit of distance. With a 60-degree field of view, projection[1][1] is about 1.732 and the
  // value about 0.0035, or 0.035 units at distance 10. In a flat view it is already the full
  // width.
  program_.Set("uWidth", 2.0f * kWidthOfHeight / projection[1][1]);
  program_.Set("uFlat", flat ? 1.0f : 0.0f);
  program_.Set("uFogMode", fog.mode);
  program_.Set("uFogColour", fog.colour);
  program_.Set("uFogParams", fog.params);
  glEnable(GL_CULL_FACE);
  // Keeps only the far side of the hull, which the object itself hides except around its rim; with
  // front faces drawn, the hull would cover the object.
  glCullFace(GL_FRONT);
  int calls = 0;
  size_t i = 0;
  while (i < order_.size()) {
    const platform::Mesh& mesh = *queued_[order_[i]].mesh;
    // Finds the end of the run [i, j). A queue of A, B, A sorts to A, A, B and takes two calls:
    // two instances from 0, then one from 2.
    size_t j = i + 1;
    while (j < order_.size() && queued_[order_[j]].mesh == &mesh) ++j;
    // Get comes before BindInstances because an upload changes the bound vertex array and array
    // buffer.
    const GlMeshCache::Entry& e = meshes.Get(mesh);
    GlMeshCache::BindInstances(e, buffer_, i);
    const bool hard = Hard(mesh);
    program_.Set("uFromCentre", hard ? 1 : 0);
    if (hard) {
      program_.Set("uCentre", mesh.bounds().centre());
      program_.Set("uHalf", mesh.bounds().size() * 0.5f);
    }
    glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
    ++calls;
    i = j;
  }
  // Leaves culling off and the face at GL's default, whatever the state was before the call.
  glCullFace(GL_BACK);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  return calls;
}

}  // namespace app
