/*
 * Fills a TypeRegistry with the component and data-asset types the engine itself supplies, so that
 * content files can name them. It is one flat run of Add calls, one for each type, followed by
 * RegisterUiTypes, which is handed the same registry for the interface types. The headers above
 * bring in the classes that the Add template is instantiated with.
 */
#include "platform/animation/animator.h"
#include "platform/camera_rig/camera_follow_rig.h"
#include "platform/content/type_registry.h"
#include "platform/deform/bulge_deformer.h"
#include "platform/deform/deformable.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/prism_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_filter.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/scene_lighting.h"
#include "platform/rendering/skinned_mesh_renderer.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_follower.h"
#include "platform/ui/ui_types.h"

namespace platform {

// The engine's components and data assets that scenes may name.
void RegisterEngineTypes(TypeRegistry& registry) {
  // Physics.
  registry.Add<Rigidbody>();
  // A type has to be in the registry before content is parsed. ReferenceCodec, for example, looks
  // up the "component" name of a reference there and answers "unknown component type" when Find
  // returns null, so a new engine component needs its own line in this list.
  registry.Add<BoxCollider>();
  registry.Add<SphereCollider>();
  registry.Add<CapsuleCollider>();
  registry.Add<MeshCollider>();
  registry.Add<PrismCollider>();
  registry.Add<PolygonCollider2D>();
  // Navigation.
  registry.Add<NavMeshSurface>();
  registry.Add<NavMeshAgent>();
  registry.Add<NavMeshObstacle>();
  // Rendering.
  registry.Add<Material>();
  registry.Add<Cubemap>();
  registry.Add<Camera>();
  registry.Add<Light>();
  registry.Add<MeshFilter>();
  registry.Add<MeshRenderer>();
  registry.Add<SkinnedMeshRenderer>();
  registry.Add<SceneLighting>();
  registry.Add<ParticleSystem>();
  registry.Add<Animator>();
  registry.Add<CameraFollowRig>();
  // Paths and mesh deformation.
  registry.Add<Spline>();
  registry.Add<SplineFollower>();
  registry.Add<Deformable>();
  registry.Add<BulgeDeformer>();
  // User interface and the joystick.
  RegisterUiTypes(registry);
}

}  // namespace platform
