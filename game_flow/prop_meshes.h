#pragma once
// The levels' props as meshes of their own, named for content (MeshFilter.mesh): "FlowerPot" (a
// tapered pot with a rolled rim and soil in it), "Mug" (a thick-walled cup with coffee and a
// handle on its +X side), "Spoon" (a handle and a hollow bowl towards +Z, lying on y = 0),
// "Basket" (a wicker basket with a woven band pattern and a rolled rim),
// "Plate" (a flat well and a raised rim), "Bottle" (shoulders, a neck and a lip), "Flower" (a
// stem with a leaf and an open bloom of eight petals round a yellow heart).
//
// Every prop stands on y = 0, one unit across its footprint (the spoon one unit long), so a scene
// scales it to size. Surfaces are smooth all round, corners rounded by small arcs, so the outline
// hull follows their normals. Vertex colours as in platform/rendering/mesh.h: the material tints
// the body (a flower's petals); soil, coffee, a mug's glaze, a stem and a flower's heart keep
// their own colour.

#include <memory>

#include "platform/rendering.h"

namespace game {

std::shared_ptr<platform::Mesh> FlowerPotMesh();
std::shared_ptr<platform::Mesh> MugMesh();
std::shared_ptr<platform::Mesh> SpoonMesh();
std::shared_ptr<platform::Mesh> BasketMesh();
std::shared_ptr<platform::Mesh> PlateMesh();
std::shared_ptr<platform::Mesh> BottleMesh();
std::shared_ptr<platform::Mesh> FlowerMesh();

// Names the props for content; a second call does nothing.
void RegisterPropMeshes();

}  // namespace game
