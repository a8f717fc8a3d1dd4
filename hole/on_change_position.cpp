#include "hole/on_change_position.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game_flow/game_manager.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "ui/canvas_manager.h"

namespace game {
namespace {

void ReportMissing(const platform::GameObject& o, const char* field) {
  platform::Log::Write("OnChangePosition on '" + o.name() + "': " + field +
                       " is not set; the cut ground is not rebuilt");
}

}  // namespace

void OnChangePosition::Start() {
  platform::PolygonCollider2D* hole = hole2DCollider.Get();
  if (!hole) ReportMissing(gameObject(), "hole2DCollider");
  if (!ground2DCollider) ReportMissing(gameObject(), "ground2DCollider");
  if (!GeneraterMeshCollider) ReportMissing(gameObject(), "GeneraterMeshCollider");
  if (hole && hole->pathCount() == 0) {
    platform::Log::Write("OnChangePosition on '" + gameObject().name() + "': hole2DCollider on '" +
                         hole->gameObject().name() + "' has no outline (path 0); no gap is cut");
  }

  platform::PolygonCollider2D* ground = ground2DCollider.Get();
  if (ground && ground->pathCount() == 0) {
    platform::Log::Write("OnChangePosition on '" + gameObject().name() +
                         "': ground2DCollider on '" + ground->gameObject().name() +
                         "' has no ground outline (path 0); the cut ground is empty");
  }

  platform::MeshCollider* cut = GeneraterMeshCollider.Get();
  if (!cut) return;
  const int obstacles = platform::Layers::Find("Obstacles");
  if (obstacles >= 0) {
    for (platform::GameObject* o : gameObject().scene().AllActiveObjects()) {
      if (o->layer() != obstacles) continue;
      if (platform::Collider* c = o->GetComponent<platform::Collider>()) {
        platform::Physics::IgnoreCollision(*c, *cut, true);
      }
    }
  }
  // Away from the gap the plain ground carries every body, and the cut one, lying in the same
  // plane, only adds contact tests against its triangles: a body stands on the cut ground only
  // while it is in the cutting trigger, from the first step on, as it does after leaving it.
  platform::Collider* plain = GroundCollider.Get();
  for (platform::Collider* c : gameObject().scene().FindObjectsOfType<platform::Collider>()) {
    if (c == cut || c == plain || c->isTrigger() || !c->attachedRigidbody()) continue;
    // Already switched to the cut ground: it is in the trigger.
    if (plain && platform::Physics::GetIgnoreCollision(*c, *plain)) continue;
    platform::Physics::IgnoreCollision(*c, *cut, true);
  }
}

void OnChangePosition::OnEnable() {
  platform::BeforeDraw::Add(this, &OnChangePosition::DrawCut);
}

void OnChangePosition::OnDisable() {
  platform::BeforeDraw::Remove(this, &OnChangePosition::DrawCut);
}

void OnChangePosition::FixedUpdate() {
  platform::Transform& t = transform();
  if (!t.hasChanged()) return;
  t.SetHasChanged(false);

  if (!hole2DCollider || !ground2DCollider || !GeneraterMeshCollider) return;
  PlaceOutline();
  MakeHole2D();
  Make3DMeshCollider();
  ++_cut->rebuildCount;
}

void OnChangePosition::PlaceOutline() {
  const platform::Transform& t = transform();
  const glm::vec3 at = t.position();
  platform::Transform& outline = hole2DCollider->transform();
  outline.SetPosition({at.x, at.z, 0.0f});
  // The outline at the cutter's world scale: the gap is the drawn hole's size through every
  // tween of the hole's scale (a size-up's dip and growth, the bought size's in-between step).
  // initialScale follows the size level but is not applied on top, which would square it.
  const glm::vec3 scale = t.lossyScale();
  outline.SetLocalScale({scale.x, scale.z, 1.0f});
}

void OnChangePosition::DrawCut() {
  platform::MeshCollider* cut = GeneraterMeshCollider.Get();
  if (!hole2DCollider || !ground2DCollider || !cut) return;
  if (!cut->GetComponent<platform::MeshRenderer>()) return;
  const uint64_t version = transform().worldVersion();
  if (_cut->drawn && version == _cut->drawnVersion) return;
  _cut->drawn = true;
  _cut->drawnVersion = version;
  // Path 1 then holds this frame's outline; the next physics step in which the hole has moved
  // writes the same and rebuilds the collider from it.
  PlaceOutline();
  MakeHole2D();
  ground2DCollider->CreateMesh(true, true, _cut->drawnMesh);
  platform::MeshFilter* filter = cut->GetComponent<platform::MeshFilter>();
  if (!filter) filter = &cut->gameObject().AddComponent<platform::MeshFilter>();
  filter->SetMeshData(_cut->drawnMesh);
}

float OnChangePosition::GapRadius() const {
  const platform::PolygonCollider2D* hole = hole2DCollider.Get();
  if (!hole || hole->pathCount() == 0) return 0.0f;
  float reach = 0.0f;
  for (glm::vec2 p : hole->GetPath(0)) reach = std::max(reach, glm::length(p));
  const glm::vec3 scale = transform().lossyScale();
  return reach * std::max(std::abs(scale.x), std::abs(scale.z));
}

bool OnChangePosition::GroundBounds(glm::vec2& min, glm::vec2& max) const {
  const platform::PolygonCollider2D* ground = ground2DCollider.Get();
  if (!ground || ground->pathCount() == 0 || ground->GetPath(0).empty()) return false;
  min = glm::vec2(std::numeric_limits<float>::max());
  max = -min;
  for (glm::vec2 p : ground->GetPath(0)) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  return true;
}

void OnChangePosition::MakeHole2D() {
  platform::PolygonCollider2D& hole = *hole2DCollider;
  platform::PolygonCollider2D& ground = *ground2DCollider;
  // An empty outline cuts nothing; reading a missing path 0 would log every step.
  _cut->holePoints.clear();
  if (hole.pathCount() > 0) {
    const platform::PolygonCollider2D::Path& local = hole.GetPath(0);
    const glm::mat4& toWorld = hole.transform().localToWorldMatrix();
    _cut->holePoints.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
      const glm::vec4 w = toWorld * glm::vec4(local[i], 0.0f, 1.0f);
      _cut->holePoints[i] = {w.x, w.y};
    }
  }
  // Taken as they are in the ground's own coordinates: the ground outline sits at the origin.
  ground.SetPathCount(2);
  ground.SetPath(1, _cut->holePoints);
}

void OnChangePosition::Make3DMeshCollider() {
  ground2DCollider->CreateMesh(true, true, _cut->GeneratedMesh);
  GeneraterMeshCollider->SwapMesh(_cut->GeneratedMesh);
}

void OnChangePosition::OnTriggerEnter(platform::Collider& other) {
  // The insect is the body the collider belongs to: its InsectDisplay sits on the object that
  // carries the rigid body, and its colliders may sit there or on children of it (the colliders
  // the insect chooses from under colliderParent).
  if (platform::Rigidbody* body = other.attachedRigidbody()) {
    if (InsectDisplay* insect = body->gameObject().GetComponent<InsectDisplay>()) {
      insect->Fall();
      // One the player steered into but cannot swallow yet is told why it stays on the rim.
      GameManager* manager = GameManager::instance.Get();
      Player* hole = manager ? manager->player.Get() : nullptr;
      if (!insect->isActive && !insect->isBonusPickup && !insect->isPicked && hole &&
          hole->_canControl) {
        if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->WarnHoleTooSmall();
      }
    }
  }
  SwitchGround(other, true);
}

void OnChangePosition::OnTriggerExit(platform::Collider& other) {
  SwitchGround(other, false);
}

void OnChangePosition::SwitchGround(platform::Collider& other, bool toCut) {
  // The grounds themselves may overlap the trigger; a collider never pairs with itself.
  platform::Collider* plain = GroundCollider.Get();
  platform::Collider* cut = GeneraterMeshCollider.Get();
  if (plain && plain != &other) platform::Physics::IgnoreCollision(other, *plain, toCut);
  if (cut && cut != &other) platform::Physics::IgnoreCollision(other, *cut, !toCut);
}

}  // namespace game
