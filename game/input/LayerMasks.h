#pragma once

// The layers and layer masks of every ray cast and overlap test of the game. Which objects lie on
// which layer is scene configuration; code refers to layers by these numbers only.
class LayerMasks {
public:
    static constexpr int guiLayerIndex = 8;
    static constexpr int foodPointLayerIndex = 9;
    static constexpr int customerLayerIndex = 10;

    static constexpr int guiLayerMask = 1 << guiLayerIndex;
    static constexpr int foodPointLayerMask = 1 << foodPointLayerIndex;
    static constexpr int customerLayerMask = 1 << customerLayerIndex;

    // Where a dragged plate or object can be dropped.
    static constexpr int canRecieveFoodPlatesMask = foodPointLayerMask | customerLayerMask;
    // Every pointer ray: food points are left out so that pointers reach what lies behind them.
    static constexpr int clickableMask = guiLayerMask | customerLayerMask;
};
