#include "game/camera/PlayerSliding.h"

#include "engine/core/ProcessState.h"

engine::Ref<PlayerSliding> PlayerSliding::instance;

namespace {

engine::ProcessStateReset resetSliding([] { PlayerSliding::instance.Reset(); });

}  // namespace
