#pragma once
// A mesh that its deformers reshape, drawn through the MeshFilter on its object: the filter's
// mesh (or one handed over with ChangeMesh) is the input, never changed; the deformed copy is
// the output, which the filter shows from the first update on.
//
// Each update is four steps, and the work between the middle two runs on a worker thread:
//   PreSchedule  main thread: copies the input and every deformer's settings into the work
//   Schedule     hands the work to a worker (no dependency on other work)
//   Complete     waits for the work to finish
//   ApplyData    main thread: writes the result into the output mesh
// The worker sees only the copies, never the scene, so the frame may go on meanwhile. In the
// Auto update mode the component runs the steps itself (schedule during Update, complete and
// apply in LateUpdate); in Manual mode only when asked, by whoever drives it. Disabling the
// component, or destroying it, completes any work still running. After the first update the
// steps reuse their buffers: an update allocates nothing while the mesh keeps its size.

#include <memory>
#include <vector>

#include "platform/content/field_list.h"
#include "platform/deform/deformer.h"
#include "platform/deform/worker_pool.h"
#include "platform/rendering/mesh.h"
#include "platform/scene/component.h"

namespace platform {

class Deformable : public Component {
  SINKHOLE_COMPONENT(Deformable)
 public:
  enum class UpdateMode { Auto, Manual };

  UpdateMode updateMode = UpdateMode::Auto;
  std::vector<Weak<Deformer>> deformers;

  Deformable() = default;
  // A copy has the designer's settings and no input, output or work of its own.
  Deformable(const Deformable& other);
  ~Deformable() override;

  static void Fields(FieldList<Deformable>& f);

  void SetUpdateMode(UpdateMode mode) { updateMode = mode; }
  // The mesh deformed from the next PreSchedule on; read there, and not kept past it.
  void ChangeMesh(std::shared_ptr<const Mesh> input);
  const std::shared_ptr<const Mesh>& inputMesh() const { return input_; }
  // The deformed mesh (also the MeshFilter's from the first update on).
  const std::shared_ptr<Mesh>& outputMesh();

  void PreSchedule();
  void Schedule();
  void Complete();
  void ApplyData();
  // Work handed to a worker and not yet completed.
  bool scheduled() const { return scheduled_; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // Everything the worker reads and writes.
  struct Work {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;
    std::vector<DeformOp> ops;
    static void Run(void* self);
  };

  void TakeFilterMesh();

  std::shared_ptr<const Mesh> input_;
  std::shared_ptr<Mesh> output_;
  std::vector<Colour> colours_;
  bool closed_ = false;
  Work work_;
  WorkerJob job_{&Work::Run, &work_};
  bool prepared_ = false;
  bool scheduled_ = false;
  bool finished_ = false;
};

}  // namespace platform
