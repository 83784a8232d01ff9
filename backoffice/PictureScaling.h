#pragma once

#include "engine/pictures/Picture.h"

namespace backoffice {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The largest size with the picture's aspect that fits in `box`, never larger than the
// picture itself, and at least one pixel a side. Both inputs must be positive.
PictureSize FitInside(PictureSize picture, PictureSize box);

// The picture resampled to `size` by averaging the source area under each target pixel.
// Colours are weighted by alpha, so transparent pixels do not darken the edges.
engine::Picture Resample(const engine::Picture& picture, PictureSize size);

// Every pixel composed over opaque white: for formats without alpha, where transparent
// pixels would otherwise show whatever colour they happen to carry.
engine::Picture FlattenOnWhite(const engine::Picture& picture);

}  // namespace backoffice
