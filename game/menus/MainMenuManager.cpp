#include "game/menus/MainMenuManager.h"

#include "engine/core/ProcessState.h"

GameMode MainMenuManager::gameMode = GameMode::learnMenu;

namespace {

engine::ProcessStateReset resetMainMenu([] { MainMenuManager::gameMode = GameMode::learnMenu; });

}  // namespace
