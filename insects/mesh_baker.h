#pragma once
// Three designer references kept with an animated body, for tooling that saves a baked pose as a
// mesh file; the game itself reads none of them.

#include <string>

#include "platform/content.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace game {

class MeshBaker : public platform::Component {
  SINKHOLE_COMPONENT(MeshBaker)
 public:
  platform::Weak<platform::SkinnedMeshRenderer> skinnedMeshRenderer;
  platform::Weak<platform::MeshFilter> meshFilter;
  std::string savePath;

  static void Fields(platform::FieldList<MeshBaker>& f) {
    f.Add("skinnedMeshRenderer", &MeshBaker::skinnedMeshRenderer);
    f.Add("meshFilter", &MeshBaker::meshFilter);
    f.Add("savePath", &MeshBaker::savePath);
  }
};

}  // namespace game
