/*
 * Runs a mesh through its deformers: the input is copied into work buffers, a worker job reshapes
 * them, and the result is copied into a separate output mesh that the filter then shows. Three
 * flags keep the order: prepared_ lets Schedule submit, scheduled_ makes Complete wait, finished_
 * lets ApplyData write. A step called out of turn does nothing. The buffers belong to the worker
 * from Schedule until Complete returns.
 */
#include "platform/deform/deformable.h"

#include "platform/rendering/mesh_filter.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace platform {

// job_ is left to its default initialiser, which points at this object's own work_; copying it
// would aim the job at the other object's buffers.
Deformable::Deformable(const Deformable& other)
    : Component(other), updateMode(other.updateMode), deformers(other.deformers) {}

Deformable::~Deformable() {
  // The work writes into this object's buffers.
  Complete();
}

void Deformable::Fields(FieldList<Deformable>& f) {
  f.Add("updateMode", &Deformable::updateMode,
        {{"Auto", UpdateMode::Auto}, {"Manual", UpdateMode::Manual}});
  f.Add("deformers", &Deformable::deformers);
}

void Deformable::Awake() {
  TakeFilterMesh();
}

void Deformable::TakeFilterMesh() {
  if (input_) return;
  if (MeshFilter* filter = GetComponent<MeshFilter>()) {
    const std::shared_ptr<Mesh>& shown = filter->sharedMesh();
    // Once ApplyData has run, the filter shows the output; taking that as input would deform the
    // mesh again on top of its last result. An input already held is kept, so a later change of
    // the filter's mesh is not picked up here.
    if (shown && shown != output_) input_ = shown;
  }
}

void Deformable::ChangeMesh(std::shared_ptr<const Mesh> input) {
  input_ = std::move(input);
}

const std::shared_ptr<Mesh>& Deformable::outputMesh() {
  if (!output_) output_ = std::make_shared<Mesh>(gameObject().name() + " (deformed)");
  return output_;
}

void Deformable::PreSchedule() {
  // Work of the last update still running would be overwritten under the worker's feet.
  Complete();
  TakeFilterMesh();
  const Mesh* input = input_.get();
  prepared_ = input != nullptr;
  // A finished result not yet applied is given up, since its buffers are refilled below.
  finished_ = false;
  if (!input) return;
  const MeshData& data = input->data();
  work_.vertices.assign(data.vertices.begin(), data.vertices.end());
  work_.indices.assign(data.indices.begin(), data.indices.end());
  work_.normals.assign(input->normals().begin(), input->normals().end());
  // The deformers and the worker index normals by vertex, so the two arrays must have equal
  // length; missing normals point up.
  work_.normals.resize(work_.vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f));
  colours_.assign(input->colours().begin(), input->colours().end());
  closed_ = input->closed();

  // Taken afresh on each update, as this object or its deformers may have moved since the last.
  const glm::mat4 worldToMesh = glm::inverse(transform().localToWorldMatrix());
  work_.ops.clear();
  for (const Weak<Deformer>& d : deformers) {
    const Deformer* deformer = d.Get();
    if (!deformer || !deformer->isActiveAndEnabled()) continue;
    DeformOp op;
    // Ops keep the order of the list, and each one works on the vertices as the ones before it
    // left them.
    if (deformer->Prepare(worldToMesh, op) && op.apply) work_.ops.push_back(op);
  }
}

void Deformable::Schedule() {
  // Clearing prepared_ means each PreSchedule is submitted at most once.
  if (!prepared_ || scheduled_) return;
  prepared_ = false;
  scheduled_ = true;
  WorkerPool::Shared().Submit(job_);
}

void Deformable::Complete() {
  // Costs nothing when no work is out, which lets the destructor, OnDisable and OnDestroy all call
  // it without checking.
  if (!scheduled_) return;
  WorkerPool::Shared().Wait(job_);
  scheduled_ = false;
  finished_ = true;
}

void Deformable::ApplyData() {
  // Only a result not yet shown: an update with nothing scheduled leaves the output as it is.
  if (!finished_) return;
  finished_ = false;
  Mesh& out = *outputMesh();
  out.EditData().vertices.assign(work_.vertices.begin(), work_.vertices.end());
  out.EditData().indices.assign(work_.indices.begin(), work_.indices.end());
  out.EditNormals().assign(work_.normals.begin(), work_.normals.end());
  out.EditColours().assign(colours_.begin(), colours_.end());
  out.SetClosed(closed_);
  out.Finish();
  if (MeshFilter* filter = GetComponent<MeshFilter>()) {
    // Also puts the output back if something else has given the filter another mesh since.
    if (filter->sharedMesh() != output_) filter->SetSharedMesh(output_);
  }
}

void Deformable::OnDisable() {
  Complete();
}

void Deformable::OnDestroy() {
  Complete();
}

void Deformable::Update() {
  if (updateMode != UpdateMode::Auto) return;
  PreSchedule();
  Schedule();
}

void Deformable::LateUpdate() {
  if (updateMode != UpdateMode::Auto) return;
  Complete();
  ApplyData();
}

void Deformable::Work::Run(void* self) {
  Work& w = *static_cast<Work*>(self);
  // Without ops the vertices are unmoved, so the input's own normals are kept, including any that
  // the averaging below would not reproduce.
  if (w.ops.empty()) return;
  for (const DeformOp& op : w.ops) op.apply(op, w.vertices, w.normals);
  // The surface turned where it swelled: normals again from the moved triangles, area-weighted
  // at each shared vertex, as the mesh itself makes them.
  std::fill(w.normals.begin(), w.normals.end(), glm::vec3(0.0f));
  const size_t n = w.vertices.size();
  // The bound t + 2 ignores one or two indices left over after the last whole triangle.
  for (size_t t = 0; t + 2 < w.indices.size(); t += 3) {
    uint32_t a = w.indices[t], b = w.indices[t + 1], c = w.indices[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    // Left unnormalised on purpose: its length is twice the triangle's area, so larger faces weigh
    // more. Right-angled legs of 1 give length 1, legs of 2 give 4.
    glm::vec3 face = glm::cross(w.vertices[b] - w.vertices[a], w.vertices[c] - w.vertices[a]);
    w.normals[a] += face;
    w.normals[b] += face;
    w.normals[c] += face;
  }
  for (glm::vec3& normal : w.normals) {
    float len = glm::length(normal);
    // A vertex in no triangle, or one whose faces cancel out, has a sum near zero; it gets the up
    // vector instead of a division by zero.
    normal = len > 1e-12f ? normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

}  // namespace platform
