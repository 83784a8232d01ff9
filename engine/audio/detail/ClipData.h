#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/detail/SoundDecoders.h"

namespace engine::detail {

// What every copy of an AudioClip shares. `id` is unique in the process, so an output can keep
// its device buffer for the clip without holding the clip alive.
struct ClipData {
    std::uint64_t id = 0;
    std::string name;
    PcmSound sound;
};

}  // namespace engine::detail
