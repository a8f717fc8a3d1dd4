/*
 * Frees each kind of Detour object with the library's own function for it, as the deleter behind
 * the owning handles.
 */
#include "platform/navigation/detour_handles.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace platform {

void DetourFree::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}
void DetourFree::operator()(dtNavMeshQuery* query) const {
  dtFreeNavMeshQuery(query);
}
void DetourFree::operator()(dtCrowd* crowd) const {
  dtFreeCrowd(crowd);
}

}  // namespace platform
