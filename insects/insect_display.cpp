#include "insects/insect_display.h"

#include "insects/insect_so.h"

namespace game {

void InsectDisplay::Fields(platform::FieldList<InsectDisplay>& f) {
  f.Add("isBonusPickup", &InsectDisplay::isBonusPickup);
  f.Add("insectSo", &InsectDisplay::insectSo);
  f.Add("isPicked", &InsectDisplay::isPicked).RunTime();
  f.Add("_isShaked", &InsectDisplay::_isShaked).RunTime();
  f.Add("isActive", &InsectDisplay::isActive);
  f.Add("animator", &InsectDisplay::animator).RunTime();
  f.Add("_isFalled", &InsectDisplay::_isFalled).RunTime();
  f.Add("canWalkInFirstStage", &InsectDisplay::canWalkInFirstStage);
  f.Add("_agent", &InsectDisplay::_agent).RunTime();
  f.Add("rigidbody", &InsectDisplay::rigidbody).RunTime();
  f.Add("skinnedMeshRenderer", &InsectDisplay::skinnedMeshRenderer);
  f.Add("meshRenderer", &InsectDisplay::meshRenderer);
  f.Add("isTakeFood", &InsectDisplay::isTakeFood).RunTime();
  f.Add("canShakeWhenPickable", &InsectDisplay::canShakeWhenPickable);
  f.Add("playAnimWhenFall", &InsectDisplay::playAnimWhenFall);
  f.Add("colliderParent", &InsectDisplay::colliderParent);
  f.Add("useMeshCollider", &InsectDisplay::useMeshCollider);
  f.Add("useOtherMeshCollider", &InsectDisplay::useOtherMeshCollider);
  f.Add("useCapsuleCollider", &InsectDisplay::useCapsuleCollider);
  f.Add("useBoxCollider", &InsectDisplay::useBoxCollider);
  f.Add("pieceCarryHeight", &InsectDisplay::pieceCarryHeight);
  f.Add("isGetCloseToFood", &InsectDisplay::isGetCloseToFood).RunTime();
  f.Add("forceToWalkFood", &InsectDisplay::forceToWalkFood).RunTime();
}

void InsectDisplay::Fall() {}

}  // namespace game
