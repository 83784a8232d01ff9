/*
 * Leaves the mesh it is given untouched and offers documents the settings of the base graphic.
 */
#include "game/menus/dev/HiddenTapArea.h"

#include "engine/documents/ComponentType.h"

void HiddenTapArea::PopulateMesh(engine::GraphicMesh&) {}

void HiddenTapArea::Describe(engine::ComponentType<HiddenTapArea>& type) {
    engine::ComponentType<engine::Graphic> graphic = type.AsBase<engine::Graphic>();
    engine::Graphic::Describe(graphic);
}
