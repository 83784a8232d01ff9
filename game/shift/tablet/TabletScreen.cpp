/*
 * Gives the screen's component type no fields or methods of its own.
 */
#include "game/shift/tablet/TabletScreen.h"

#include "engine/documents/ComponentType.h"

void TabletScreen::Describe(engine::ComponentType<TabletScreen>&) {}
