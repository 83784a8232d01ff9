#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/util/Random.h"

// Stateless helpers used across the game.
class Extentions {
public:
    // ---- Numbers, text and lists (no scene objects) ----

    // Rounds to `decimalPlaces` digits after the point, halves to even (2.5 -> 2, 3.5 -> 4), in
    // float arithmetic: nearbyint(number * f) / f with f = 10^decimalPlaces. Negative places count
    // as 0 and more than 38 as 38 (10^39 is beyond float); when number * f overflows, `number` is
    // returned, since at that size it has no digits that far after the point anyway.
    static float RoundToDecimalPlaces(float number, int decimalPlaces);

    // Wraps `str` in TextMeshPro-style tags so digits keep a fixed width (no jitter on clocks).
    static std::string AddMonoSpaceTags(std::string_view str);

    // Swaps each position with a random position anywhere in the list (not only later ones), using
    // engine::Random, and returns the same list. This is deliberately not the uniform Fisher-Yates
    // shuffle: it keeps the game's existing random sequences. Lists must hold fewer than 2^31
    // elements (engine::Random takes int).
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int j = engine::Random::Range(0, count);
            // iter_swap also works for std::vector<bool>'s proxy references.
            std::iter_swap(list.begin() + i, list.begin() + j);
        }
        return list;
    }

    // ---- Scene node operations ----
};
