#include "game/camera/CutSceneCamera.h"

#include "engine/core/ProcessState.h"

bool CutSceneCamera::inCutscene = false;

namespace {

engine::ProcessStateReset resetCutScene([] { CutSceneCamera::inCutscene = false; });

}  // namespace
